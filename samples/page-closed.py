#!/usr/bin/env python3
"""Reads an HTML page on standard input and fails, saying why, when Python's
html.parser finds an element closed out of order or left open (br and img
stand alone). The card steps of the main job check their pages with it."""
import html.parser
import sys


class Nesting(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.open = []

    def handle_starttag(self, tag, attrs):
        if tag not in ("br", "img"):
            self.open.append(tag)

    def handle_endtag(self, tag):
        if not self.open or self.open.pop() != tag:
            sys.exit("misnested </%s>" % tag)


page = Nesting()
page.feed(sys.stdin.read())
page.close()
sys.exit("left open: %s" % page.open if page.open else 0)
