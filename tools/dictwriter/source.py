"""The plain text source of a dictionary.

    #NAME "English-Russian"          header fields, before the first heading
    #INDEX_LANGUAGE "English"
    #CONTENTS_LANGUAGE "Russian"
    #VERSION 19                       major version
    #CODING 1                         article coding, 1 or 2
    #REVISION 1
    #ANNOTATION "Text of the annotation"
    #SORTED                           the headings stand in index order

    apple                             a heading starts in the first column
    	[m1][trn]яблоко[/trn][/m]     article lines are indented (DSL markup)

Several heading lines in a row share the article that follows them.  In a
heading, characters in braces are its extended part: shown, but not part of
the sort form ("ap{-}ple" sorts as apple and shows as ap-ple); a backslash
escapes a brace or a backslash.  Indentation is removed from article lines
and the lines are joined with line feeds.
"""

import codecs
import io
from dataclasses import dataclass, field

from .tsd import Item

FIELDS = {
    "NAME": "title", "INDEX_LANGUAGE": "index_language",
    "CONTENTS_LANGUAGE": "contents_language", "VERSION": "major", "CODING": "coding",
    "REVISION": "revision", "ANNOTATION": "annotation", "SOUND_ARCHIVE": "sound_archive_name",
    "DICTIONARY_NUMBER": "dictionary_number", "OWN": "own_dictionary", "SORTED": "sorted",
}
NUMERIC = {"major", "coding", "revision", "dictionary_number", "own_dictionary"}


@dataclass
class Source:
    fields: dict = field(default_factory=dict)
    items: list = field(default_factory=list)


ENCODINGS = ((codecs.BOM_UTF16_LE, "utf-16-le"), (codecs.BOM_UTF16_BE, "utf-16-be"),
             (codecs.BOM_UTF8, "utf-8"))


def _encoding(start):
    """The encoding a file's first bytes name and the length of its mark."""
    for mark, name in ENCODINGS:
        if start.startswith(mark):
            return name, len(mark)
    return "utf-8", 0


def decode(data):
    name, skip = _encoding(data[:3])
    return data[skip:].decode(name)


def parse_heading(line):
    """Sort text and extended part (positions in the shown text)."""
    if "{" not in line and "}" not in line and "\\" not in line:
        return line, []
    text, extended, shown = [], [], 0
    inside = False
    i = 0
    while i < len(line):
        c = line[i]
        if c == "\\" and i + 1 < len(line):
            i += 1
            c = line[i]
        elif c == "{" and not inside:
            inside = True
            i += 1
            continue
        elif c == "}" and inside:
            inside = False
            i += 1
            continue
        if inside:
            extended.append((shown, c))
        else:
            text.append(c)
        shown += 1
        i += 1
    if inside:
        raise ValueError("unclosed brace in heading %r" % line)
    return "".join(text), extended


def parse(text):
    return parse_lines(text.split("\n"))


def parse_lines(lines, compact=False, spool=None):
    """The source from its lines, each with or without its line feed.
    compact: articles as their UTF-8 bytes, a third of a text's memory.
    spool: a function that takes each article's UTF-8 and gives the number
    the items keep instead (the articles then live elsewhere)."""
    source = Source()
    headings, body = [], []

    def flush():
        if headings:
            article = "\n".join(body)
            if spool:
                article = spool(article.encode("utf-8"))
            elif compact:
                article = article.encode("utf-8")
            for heading in headings:
                sort_text, extended = parse_heading(heading)
                # Compact items share one empty extended part.
                source.items.append(Item(sort_text, article,
                                         extended or () if compact or spool else extended))
        headings.clear()
        body.clear()

    # Lines end at LF or CR LF only: U+0085, U+2028 and the like belong to
    # the article text.
    for number, line in enumerate(lines, 1):
        if line.endswith("\n"):
            line = line[:-1]
        if line.endswith("\r"):
            line = line[:-1]
        if not line.strip():
            continue
        if line[0] in " \t":
            if not headings:
                raise ValueError("line %d: article text without a heading" % number)
            body.append(line.lstrip(" \t"))
            continue
        if line.startswith("#") and not source.items and not headings:
            name, _, value = line[1:].partition(" ")
            key = FIELDS.get(name.strip().upper())
            if key is None:
                raise ValueError("line %d: unknown field %r" % (number, name))
            value = value.strip()
            quoted = len(value) >= 2 and value[0] == value[-1] == '"'
            if quoted:
                value = value[1:-1]
            # A field without a value is a flag (#SORTED); a quoted one is
            # text, empty or not.
            source.fields[key] = int(value) if key in NUMERIC else (value if value or quoted else True)
            continue
        if body:
            flush()
        headings.append(line.rstrip())
    flush()
    return source


def read(path, compact=False, spool=None):
    # Read line by line: a whole file as one string (and its lines) would
    # take several times the file's size.
    with open(path, "rb") as raw:
        name, skip = _encoding(raw.read(3))
        raw.seek(skip)
        with io.TextIOWrapper(raw, encoding=name, newline="\n") as f:
            return parse_lines(f, compact, spool)
