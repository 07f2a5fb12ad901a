"""The colour names of article markup against the CSS3 keyword table of
python3-webcolors: the gray spellings only, "cornflower" for cornflowerblue,
darkseagreen as 8FBC8B, values as 0x00BBGGRR."""
import subprocess
import sys

import webcolors


def expected():
    table = {}
    for name, value in webcolors.CSS3_NAMES_TO_HEX.items():
        if "grey" in name:
            continue
        if name == "cornflowerblue":
            name = "cornflower"
        if name == "darkseagreen":
            value = "#8fbc8b"
        r, g, b = int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16)
        table[name] = (b << 16) | (g << 8) | r
    return table


def main():
    out = subprocess.run([*sys.argv[1:], "dsl-colors"], check=True, capture_output=True, text=True).stdout
    engine = {}
    for line in out.splitlines():
        name, value = line.split("\t")
        engine[name] = int(value, 16)
    want = expected()
    problems = [f"missing {n}" for n in sorted(set(want) - set(engine))]
    problems += [f"extra {n}" for n in sorted(set(engine) - set(want))]
    problems += [f"{n}: {engine[n]:#010x} != {want[n]:#010x}" for n in sorted(set(want) & set(engine)) if engine[n] != want[n]]
    if len(engine) != 140:
        problems.append(f"{len(engine)} names, not 140")
    for p in problems:
        print(p)
    print(f"{len(engine)} colour names checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
