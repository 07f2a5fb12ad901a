#!/usr/bin/env python3
"""fuzz_seeds.py OUT INPUTS [SEED...]: fills the seed folder OUT of a fuzz
target with the decoded *.hex regression inputs of the folder INPUTS and copies
of the SEED files (or of the files inside SEED folders)."""
import pathlib
import shutil
import sys


def decode_hex(text):
    digits = []
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        digits.append("".join(line.split()))
    return bytes.fromhex("".join(digits))


def main(argv):
    out = pathlib.Path(argv[1])
    inputs = pathlib.Path(argv[2])
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    if inputs.is_dir():
        for f in sorted(inputs.glob("*.hex")):
            (out / ("input-" + f.stem)).write_bytes(decode_hex(f.read_text()))
    for seed in map(pathlib.Path, argv[3:]):
        files = sorted(p for p in seed.iterdir() if p.is_file()) if seed.is_dir() else [seed]
        for f in files:
            shutil.copyfile(f, out / ("seed-" + f.name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
