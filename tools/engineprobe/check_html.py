"""Outside checks of the HTML cards and of the link encoding, with Python's
own html.parser and urllib: every card of the sample dictionary and of
hostile articles parses, only the renderer's elements and attributes appear,
and link parts are encoded as urllib quotes them ("~" aside)."""
import html.parser
import subprocess
import sys
import urllib.parse

ELEMENTS = {"div", "span", "b", "i", "u", "sup", "sub", "a", "br", "img", "ul", "li"}
ATTRIBUTES = {"class", "href", "data-url", "data-lang", "color", "src"}
VOID = {"br", "img"}

HOSTILE = [
    "<script>alert(1)</script>",
    "[c red\" onclick=\"alert(1)]x[/c]",
    "[lang id=1\"><img src=x onerror=alert(1)>]y[/lang]",
    "[url]javascript:alert(1)[/url]",
    "[url]http://a\" onmouseover=\"x[/url]",
    "[s]a\" onerror=\"x.png[/s]",
    "[ref dict=\"<b>x</b>\"]r[/ref] <<a'b\">>",
    "[p]o'clock & <i>[/p]",
    "[b]a[i]b[/b]c[/i] [m1]x[m2]y[/m] \\[[t]t[/t]\\] a\\ b {{c}} <a {b",
    "[zz x=\"1\"]q[/zz] [/b] [b][/b] ]]] [[[ \\",
]


class Tree(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.problems = []
        self.stack = []

    def handle_starttag(self, tag, attrs):
        if tag not in ELEMENTS:
            self.problems.append(f"element <{tag}>")
        for name, _ in attrs:
            if name not in ATTRIBUTES:
                self.problems.append(f"attribute {name} on <{tag}>")
        if tag not in VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.problems.append(f"</{tag}> closes {self.stack[-1] if self.stack else 'nothing'}")
        else:
            self.stack.pop()


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.hrefs, self.texts, self.inside = [], [], False

    def handle_starttag(self, tag, attrs):
        if tag == "a":
            self.hrefs.append(dict(attrs).get("href"))
            self.inside = True
            self.texts.append("")

    def handle_endtag(self, tag):
        if tag == "a":
            self.inside = False

    def handle_data(self, data):
        if self.inside:
            self.texts[-1] += data


def page(probe, article, extra=()):
    out = subprocess.run([*probe, "dsl-html", "--archive", "En", *extra, "--header", "h", "--article", article],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return out.stdout


def check_page(text, label):
    tree = Tree()
    tree.feed(text)
    tree.close()
    problems = tree.problems + ([f"left open: {tree.stack}"] if tree.stack else [])
    return [f"{label}: {p}" for p in problems]


def sample_articles(path):
    articles, current = [], []
    for line in open(path, encoding="utf-8"):
        if line.startswith("\t"):
            current.append(line[1:].rstrip("\n"))
        elif current:
            articles.append("\n".join(current))
            current = []
    if current:
        articles.append("\n".join(current))
    return articles


def main():
    sample, probe = sys.argv[1], sys.argv[2:]  # the probe's command: emulator and program
    problems = []
    articles = sample_articles(sample)
    for i, article in enumerate(articles + HOSTILE):
        text = page(probe, article)
        if text is None:
            problems.append(f"article {i} not rendered: {article!r}")
            continue
        problems += check_page(text, f"article {i}")
    # Mini-cards: headings and translations with quotes and markup stay texts, and the href
    # that html.parser decodes is the link the engine built.
    for word, translation in [("o'clock", "<b>час</b>"), ("a\"b", "x & y"), ("<i>", "'")]:
        run = subprocess.run([*probe, "minicard-html", "--word", word, "--no-translation", "NT",
                              "--card", word, translation, "En", "w.wav", "--variant", word],
                             capture_output=True, text=True)
        if run.returncode == 2:  # a build without the mini-card
            break
        out = run.stdout
        problems += check_page(out, f"mini-card of {word!r}")
        links = Links()
        links.feed(out)
        want = "tavimo://reference/En-Ru/" + urllib.parse.quote(word, safe="$-_.+!*'(),") + "?zone=heading"
        if want not in links.hrefs:
            problems.append(f"mini-card of {word!r}: no link {want} in {links.hrefs}")
        # heading, sound (no text), translation, variant
        if links.texts != [word, "", translation, word]:
            problems.append(f"mini-card of {word!r}: texts {links.texts}")
    texts = ["a b/é😀", "~", "o'clock", "\"#%&<>?=@[]\\^`{|}:;", "дом", "$-_.+!*'(),"]
    out = subprocess.run([*probe, "url", *texts], check=True, capture_output=True, text=True).stdout.splitlines()
    for text, got in zip(texts, out):
        want = urllib.parse.quote(text, safe="$-_.+!*'(),").replace("~", "%7E")
        if got != want:
            problems.append(f"url {text!r}: {got} != {want}")
    for p in problems:
        print(p)
    print(f"{len(articles)} sample and {len(HOSTILE)} hostile articles, {len(texts)} link parts checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
