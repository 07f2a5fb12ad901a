"""Command line:
  soundwriter stream -o DIR --rate R --channels C [--repeat N] [--numbered]
      [--no-reference] NAME=SOUND...
      one Ogg Vorbis stream of the sounds back to back (see sounds.py)
  soundwriter tsa -o FILE --stream DIR [--line-end crlf|cr|lf|vt|ff]
      [--wrong-starts] [--entry NAME:COUNT]... [--no-entries] [--words FILE]
      [--chain DIR]... [--corrupt DAMAGE]
      an archive over DIR/stream.ogg; the index is DIR/words.txt unless
      entries are given
"""

import argparse
import os

from . import corrupt, sounds, tsa


def _stream(args):
    words = []
    for item in args.words:
        name, _, sound = item.partition("=")
        if not sound:
            raise SystemExit("word %r: expected NAME=SOUND" % item)
        words.append((name, sound))
    words = words * args.repeat
    if args.numbered:
        words = [("%s%d" % (name, i), sound) for i, (name, sound) in enumerate(words)]
    sounds.make_stream(words, args.rate, args.channels, args.output, args.quality, not args.no_reference,
                       args.serial)
    return 0


def _tsa(args):
    with open(os.path.join(args.stream, "stream.ogg"), "rb") as f:
        stream = f.read()
    for other in args.chain or []:
        # Another Ogg file after the stream makes a chained one.
        with open(os.path.join(other, "stream.ogg"), "rb") as f:
            stream += f.read()
    if args.no_entries:
        pairs = []
    elif args.entry:
        pairs = []
        for item in args.entry:
            name, _, count = item.rpartition(":")
            pairs.append((name, int(count)))
    else:
        pairs = sounds.read_words(args.words or os.path.join(args.stream, "words.txt"))
    entries = [tsa.Entry(name, count) for name, count in pairs]
    if args.wrong_starts:
        # Stored starts that disagree with the running total.
        for k, e in enumerate(entries):
            e.start = 1000 * (len(entries) - k) + 7
    if args.corrupt:
        data = corrupt.damaged(args.corrupt, entries, stream, args.line_end)
    else:
        data = tsa.archive_bytes(entries, stream, line_end=args.line_end)
    with open(args.output, "wb") as f:
        f.write(data)
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(prog="soundwriter")
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("stream")
    s.add_argument("-o", "--output", required=True)
    s.add_argument("--rate", type=int, default=16000)
    s.add_argument("--channels", type=int, default=1)
    s.add_argument("--repeat", type=int, default=1)
    s.add_argument("--numbered", action="store_true", help="append each word's position to its name")
    s.add_argument("--quality", type=float)
    s.add_argument("--no-reference", action="store_true", help="skip oggdec's decoding (long streams)")
    s.add_argument("--serial", type=int, default=1219, help="the stream's serial number (fixed: repeatable files)")
    s.add_argument("words", nargs="+", metavar="NAME=SOUND")
    s.set_defaults(run=_stream)
    t = sub.add_parser("tsa")
    t.add_argument("-o", "--output", required=True)
    t.add_argument("--stream", required=True)
    t.add_argument("--line-end", default="crlf", choices=sorted(tsa.LINE_ENDS))
    t.add_argument("--wrong-starts", action="store_true")
    t.add_argument("--entry", action="append", metavar="NAME:COUNT")
    t.add_argument("--no-entries", action="store_true", help="an index of no entries")
    t.add_argument("--chain", action="append", metavar="DIR", help="append DIR/stream.ogg as a second link")
    t.add_argument("--words", help="the index from this file (NAME TAB COUNT lines) instead of DIR/words.txt")
    t.add_argument("--corrupt", choices=sorted(corrupt.DAMAGES))
    t.set_defaults(run=_tsa)
    args = parser.parse_args(argv)
    return args.run(args)
