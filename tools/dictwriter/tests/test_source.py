import contextlib
import io
import os
import sys
import tempfile
import unittest

from dictwriter import cli, order, source
from dictwriter.tests import check, reader

SOURCE = """\ufeff#NAME "Test pair"
#INDEX_LANGUAGE "English"
#CONTENTS_LANGUAGE "Russian"
#VERSION 18
#REVISION 5
#ANNOTATION "About"

zebra
\t[m1][trn]\u0437\u0435\u0431\u0440\u0430[/trn][/m]
apple
Apple
\t[m1][trn]\u044f\u0431\u043b\u043e\u043a\u043e[/trn][/m]
    [m1][ex]an apple[/ex][/m]
ap{-}ply
\t[m1]to apply[/m]
"""


def quiet_check(args):
    with contextlib.redirect_stdout(io.StringIO()):
        return check.main(args)


class SourceTest(unittest.TestCase):
    def test_fields_headings_and_articles(self):
        src = source.parse(SOURCE.lstrip("\ufeff"))
        self.assertEqual(src.fields, {"title": "Test pair", "index_language": "English",
                                      "contents_language": "Russian", "major": 18,
                                      "revision": 5, "annotation": "About"})
        got = [(i.heading, i.extended, i.article) for i in src.items]
        apple = "[m1][trn]\u044f\u0431\u043b\u043e\u043a\u043e[/trn][/m]\n[m1][ex]an apple[/ex][/m]"
        self.assertEqual(got, [
            ("zebra", [], "[m1][trn]\u0437\u0435\u0431\u0440\u0430[/trn][/m]"),
            ("apple", [], apple), ("Apple", [], apple),
            ("apply", [(2, "-")], "[m1]to apply[/m]"),
        ])

    def test_heading_syntax(self):
        cases = [("apple", ("apple", [])), ("ap{-}ple", ("apple", [(2, "-")])),
                 ("{'}a{b}c", ("ac", [(0, "'"), (2, "b")])), ("a\\{b\\}", ("a{b}", [])),
                 ("a\\\\b", ("a\\b", []))]
        for line, expected in cases:
            self.assertEqual(source.parse_heading(line), expected, line)

    def test_encodings(self):
        for data in (SOURCE.encode("utf-8"), SOURCE.encode("utf-16-le"),
                     SOURCE.encode("utf-16-be"), SOURCE.lstrip("\ufeff").encode("utf-8")):
            self.assertEqual(len(source.parse(source.decode(data)).items), 4)

    def test_files_read_line_by_line_as_decoded_whole(self):
        text = SOURCE + "word\r\n\tone\u2028two\r\n\tthree\x85\n"
        expected = [(i.heading, i.extended, i.article) for i in source.parse(text.lstrip("\ufeff")).items]
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "s.txt")
            for encoding in ("utf-8", "utf-16-le", "utf-16-be"):
                for data in (text.encode(encoding), text.lstrip("\ufeff").encode("utf-8")):
                    with open(path, "wb") as f:
                        f.write(data)
                    self.assertEqual([(i.heading, i.extended, i.article) for i in source.read(path).items],
                                     expected, encoding)
                    # Compact items keep the article as UTF-8, the rest alike.
                    self.assertEqual([(i.heading, list(i.extended), i.article.decode("utf-8"))
                                      for i in source.read(path, compact=True).items], expected)
                    # Spooled articles leave their number in the items, the
                    # headings of one article sharing it.
                    spooled = []
                    items = source.read(path, spool=lambda b: spooled.append(b) or len(spooled) - 1).items
                    self.assertEqual([(i.heading, list(i.extended), spooled[i.article].decode("utf-8"))
                                      for i in items], expected)
                    self.assertEqual([i.article for i in items], [0, 1, 1, 2, 3])

    def test_lines_end_only_at_line_feeds(self):
        # Unicode line breaks and the file, group and record separators are
        # article text; a CR before the LF is not.
        for mark in ("\u0085", "\u2028", "\u2029", "\x1c", "\x1d", "\x1e", "\x0b", "\x0c"):
            src = source.parse("word\r\n\tone%stwo\r\n\tthree\n" % mark)
            self.assertEqual([(i.heading, i.article) for i in src.items],
                             [("word", "one%stwo\nthree" % mark)], repr(mark))

    def test_text_fields_set_from_the_command_line_keep_the_file_sound(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "s.txt")
            with open(src, "w", encoding="utf-8") as f:
                f.write('#ANNOTATION ""\nword\n\tx\n')
            for kind in ("tsd", "tud"):
                out = os.path.join(tmp, "s." + kind)
                self.assertEqual(cli.main([kind, src, "-o", out, "--set", "sound_archive_name=Sounds.tsa",
                                           "--set", "title=Another title"]), 0)
                self.assertEqual(quiet_check([out]), 0, kind)

    def test_empty_quoted_field_is_empty_text(self):
        src = source.parse('#ANNOTATION ""\n#SORTED\nword\n\tx\n')
        self.assertEqual(src.fields, {"annotation": "", "sorted": True})

    def test_errors(self):
        for text in ("\tarticle first\n", "#NOPE 1\nword\n\tx\n", "a{b\n\tx\n"):
            with self.assertRaises(ValueError):
                source.parse(text)


class OrderTest(unittest.TestCase):
    def test_plain_order(self):
        # Each list is in the engine's full order for English headings.
        for words in (["", "ab", "abc", "b"], ["Apple", "apple", "apples"],
                      ["a b", "a-b", "a0", "a9", "aa"], ["Ab", "aB", "ab"]):
            self.assertEqual(sorted(reversed(words), key=lambda w: order.sort_key(w, 1033)), words)
            self.assertEqual(sorted(reversed(words), key=lambda w: order.sort_key(w, 1049)), words)
        # Russian: Latin before Cyrillic; capital first; the 32 letters in order.
        words = ["zz", "\u0430", "\u0418", "\u0438", "\u0439", "\u042f", "\u044f", "\u044f\u0430"]
        self.assertEqual(sorted(reversed(words), key=lambda w: order.sort_key(w, 1049)), words)

    def test_refuses_words_outside_the_plain_order(self):
        for word, lang in (("caf\u00e9", 1033), ("\u0451\u0436", 1049), ("it's", 1033),
                           ("ab", 1031), ("\u0439", 1033)):
            with self.assertRaises(ValueError):
                order.sort_key(word, lang)

    def test_default_alphabet(self):
        self.assertEqual(order.default_alphabet(["zoo", "Apple", "bee", "1st", "\u00e9t\u00e9"], 1033),
                         ["a", "b", "z"])
        self.assertEqual(order.default_alphabet(["zoo"], 1031), [])


class CommandLineTest(unittest.TestCase):
    def test_writes_both_kinds(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "pair.txt")
            with open(src, "w", encoding="utf-8") as f:
                f.write(SOURCE)
            tsd = os.path.join(tmp, "pair.tsd")
            self.assertEqual(cli.main(["tsd", src, "-o", tsd, "--revision", "9"]), 0)
            with open(tsd, "rb") as f:
                rd = reader.Compiled(f.read())
            self.assertEqual((rd.f["major"], rd.f["revision"], rd.f["title"]), (18, 9, "Test pair"))
            self.assertEqual([e[0] for e in reader.leaf_chain(rd)],
                             ["Apple", "apple", "apply", "zebra"])
            self.assertEqual(rd.annotation(), "About")
            self.assertEqual(rd.f["alphabet"], "az")

            tud = os.path.join(tmp, "pair.tud")
            self.assertEqual(cli.main(["tud", src, "-o", tud, "--major", "19",
                                       "--set", "user_page=3", "--leaf-entries", "2"]), 0)
            with open(tud, "rb") as f, open(os.path.join(tmp, "pair.zdx"), "rb") as z:
                ud = reader.User(f.read(), z.read())
            self.assertEqual(ud.f["user_page"], 3)
            with open(os.path.join(tmp, "pair.ann"), "rb") as f:
                self.assertEqual(f.read(), b"\xff\xfeA\0b\0o\0u\0t\0")
            chain = reader.leaf_chain(ud)
            self.assertEqual(ud.article(chain[-1][1]), "[m1][trn]\u0437\u0435\u0431\u0440\u0430[/trn][/m]")

    def test_sort_helper(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "h.txt")
            with open(src, "w", encoding="utf-8") as f:
                f.write("b\n\tB\n\u00e9t\u00e9\n\t\u00c9T\u00c9\nab\n\tAB\nab\n\tAB2\n")
            helpers = {  # name -> script body
                "longest-first": "lines = sys.stdin.read().splitlines()\n"
                                 "print('\\n'.join(sorted(lines, key=lambda w: -len(w))))\n",
                "fails": "sys.exit(3)\n",
                "drops": "print(sys.stdin.read().splitlines()[0])\n",
                "wrong-language": "sys.exit(0 if sys.argv[1] == '1036' else 4)\n",
            }
            for name, body in helpers.items():
                path = os.path.join(tmp, name)
                with open(path, "w") as f:
                    f.write("#!%s\nimport sys\n%s" % (sys.executable, body))
                os.chmod(path, 0o755)
            out = os.path.join(tmp, "h.tsd")
            self.assertEqual(cli.main(["tsd", src, "-o", out, "--index-language", "French",
                                       "--sort-helper", os.path.join(tmp, "longest-first")]), 0)
            with open(out, "rb") as f:
                rd = reader.Compiled(f.read())
            chain = reader.leaf_chain(rd)
            self.assertEqual([e[0] for e in chain], ["\u00e9t\u00e9", "ab", "ab", "b"])
            self.assertEqual([rd.article(e[1]) for e in chain],
                             ["\u00c9T\u00c9", "AB", "AB2", "B"])
            self.assertEqual(rd.f["lang_h"], 1036)
            # The check reads a file in its helper's order, not the plain one.
            english = os.path.join(tmp, "en.tsd")
            helper = os.path.join(tmp, "longest-first")
            self.assertEqual(cli.main(["tsd", src, "-o", english, "--index-language", "English",
                                       "--sort-helper", helper, "--leaf-entries", "1",
                                       "--node-entries", "2"]), 0)
            self.assertEqual(quiet_check([english]), 1)
            self.assertEqual(quiet_check(["--sort-helper", helper, english]), 0)
            for name in ("fails", "drops", "wrong-language"):
                self.assertEqual(cli.main(["tsd", src, "-o", out, "--index-language", "German",
                                           "--sort-helper", os.path.join(tmp, name)]), 1, name)

    def test_reports_bad_input(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "bad.txt")
            with open(src, "w", encoding="utf-8") as f:
                f.write("caf\u00e9\n\tx\n")
            out = os.path.join(tmp, "bad.tsd")
            self.assertEqual(cli.main(["tsd", src, "-o", out]), 1)
            self.assertFalse(os.path.exists(out))
            self.assertEqual(cli.main(["tsd", src, "-o", out, "--presorted"]), 0)


if __name__ == "__main__":
    unittest.main()
