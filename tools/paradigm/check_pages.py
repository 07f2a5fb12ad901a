"""Outside check of the paradigm pages with html5lib, a real HTML parser:
the pages of the kit's paradigm morphology, of one whose stems and grammar
names are hostile markup, and the wizard's pages for a typed word with
markup in it parse without error, are pure ASCII, hold no element the
templates do not have, and their text unescaped is the forms and names as
the model, the dictionary and the user spell them.

check_pages.py DESCRIPTION OUT MINIMORPH PARADIGM [EMULATOR...]"""
import html
import os
import subprocess
import sys

import html5lib

XHTML = "{http://www.w3.org/1999/xhtml}"
ELEMENTS = {"h3", "table", "tbody", "tr", "th", "td", "p", "a", "b", "br"}


def run(emulator, *command):
    done = subprocess.run(emulator + list(command), capture_output=True, text=True, encoding="utf-8")
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed: {done.stderr}")
    return done.stdout


def pages(emulator, minimorph, paradigm, description, folder, words):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "toy.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(description)
    run(emulator, minimorph, path, folder, "toy")
    out = run(emulator, paradigm, os.path.join(folder, "toy.zmm"), os.path.join(folder, "toy.zmd"), *words)
    lines = out.split("\n")
    found = {}
    for i, line in enumerate(lines):
        if line.startswith("lexeme 0 of "):
            found[line[len("lexeme 0 of "):].split(": ")[0]] = lines[i + 1]
    missing = [w for w in words if w not in found]
    if missing:
        sys.exit(f"no page for {missing}:\n{out}")
    return found


def parse(word, page):
    problems = []
    try:
        page.encode("ascii")
    except UnicodeEncodeError:
        problems.append("a character above ASCII")
    parser = html5lib.HTMLParser(strict=True)
    try:
        tree = parser.parseFragment(page)
    except html5lib.html5parser.ParseError as e:
        return [f"parse error {e}"]
    cells = {}
    for element in tree.iter():
        if not isinstance(element.tag, str) or element.tag == "DOCUMENT_FRAGMENT":
            continue
        tag = element.tag.replace(XHTML, "")
        if tag not in ELEMENTS:
            problems.append(f"element <{tag}>")
        cells.setdefault(tag, []).append("".join(element.itertext()))
    return problems, cells


def check(label, got, want, failures):
    if got != want:
        failures.append(f"{label}: {got!r}, not {want!r}")


def main():
    description_path, out, minimorph, paradigm, *emulator = sys.argv[1:]
    with open(description_path, encoding="utf-8") as f:
        kit = f.read()
    failures = []

    kit_pages = pages(emulator, minimorph, paradigm, kit, os.path.join(out, "kit"),
                      ["cat", "boxes", "fish", "walked", "cafés"])
    want = {"cat": ["cat", "cats"], "boxes": ["box", "boxes"], "fish": ["fish", "fishs, *fishes"],
            "cafés": ["café", "cafés"]}
    for word, page in kit_pages.items():
        result = parse(word, page)
        if isinstance(result, list):
            failures += [f"{word}: {p}" for p in result]
            continue
        problems, cells = result
        failures += [f"{word}: {p}" for p in problems]
        if word in want:
            check(f"{word} cells", cells.get("td"), want[word], failures)
    check("walked cells", parse("walked", kit_pages["walked"])[1].get("td"), ["walk", "walked", "-"], failures)

    hostile_name = '<script>N&amp;"oun%1%'
    hostile_word = '<script>x&y"%0%</script>'
    hostile = kit.replace("Noun", hostile_name).replace("symbols ", "symbols <>&\"%/", 1)
    hostile = hostile.replace("stem core1 cat ", f"stem core1 {hostile_word} ", 1)
    page = pages(emulator, minimorph, paradigm, hostile, os.path.join(out, "hostile"), [hostile_word])[hostile_word]
    result = parse(hostile_word, page)
    if isinstance(result, list):
        failures += [f"hostile: {p}" for p in result]
    else:
        problems, cells = result
        failures += [f"hostile: {p}" for p in problems]
        check("hostile heading", cells.get("h3"), [hostile_word], failures)
        check("hostile grammar heading", cells.get("th"), [hostile_name], failures)
        check("hostile cells", cells.get("td"), [hostile_word, hostile_word + "s"], failures)
        check("hostile text unescaped", html.unescape(page).count(hostile_word), 3, failures)

    # The wizard's pages for a word the user typed with markup in it.
    folder = os.path.join(out, "kit")
    typed = 'Ta<b>&"'
    walk = run(emulator, paradigm, "--wizard", os.path.join(folder, "toy.zmm"), os.path.join(folder, "toy.zmd"),
               typed, "1", "0", "0", "1", "0").split("\n")
    wizard_pages = [walk[i + 1] for i, line in enumerate(walk) if line.startswith("page ")]
    check("wizard pages", len(wizard_pages), 6, failures)
    check("wizard lexeme", walk[-2] if len(walk) > 1 else "", f"lexeme: {typed} N2", failures)
    for n, page in enumerate(wizard_pages[:-1]):
        result = parse(typed, page)
        if isinstance(result, list):
            failures += [f"wizard page {n}: {p}" for p in result]
            continue
        failures += [f"wizard page {n}: {p}" for p in result[0]]
    first = parse(typed, wizard_pages[0]) if wizard_pages else ([], {})
    if not isinstance(first, list):
        check("wizard case answers", first[1].get("a"), [typed.lower(), typed], failures)

    for f in failures:
        print("FAIL", f)
    print(f"{len(kit_pages) + 1 + len(wizard_pages)} pages read, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
