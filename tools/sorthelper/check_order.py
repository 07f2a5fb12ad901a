"""Runs the sort helper on a few headings and checks the engine's order."""
import subprocess
import sys

CASES = [
    (1031, ["Straße", "Müller", "Strasse", "Mueller", "Muller", "apfel", "Apfel", "Äpfel"],
     ["Apfel", "apfel", "Äpfel", "Muller", "Mueller", "Müller", "Strasse", "Straße"]),
    (1034, ["luz", "llama", "chico", "cosa"], ["cosa", "chico", "luz", "llama"]),
    (3082, ["luz", "llama", "chico", "cosa"], ["chico", "cosa", "llama", "luz"]),
    (1049, ["ёж", "еда", "ёда", "еж"], ["еда", "ёда", "еж", "ёж"]),
]


def main(program):
    for langid, words, expected in CASES:
        done = subprocess.run([program, str(langid)], input="\n".join(words).encode("utf-8"),
                              stdout=subprocess.PIPE, check=True)
        got = done.stdout.decode("utf-8").splitlines()
        if got != expected:
            print("language %d: %r, expected %r" % (langid, got, expected))
            return 1
    if subprocess.run([program, "1042"], stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 2:
        print("a language without collation was accepted")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
