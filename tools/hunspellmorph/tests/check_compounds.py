#!/usr/bin/env python3
"""German compounds of the converted model read into their parts, on a small
fixed table of words hunspell accepts and rejects alike.

    check_compounds.py --compoundparts TOOL --hunspell DIR
                       --converter hunspellmorph.py --minimorph TOOL

Only the parts' entries of de_DE are converted, so the check stays quick.
Each compound must be read exactly as its row says (a part joined inside a
longer first part in brackets), with the end part's case and number where
its rule shows them (de_DE's flags: -es of T the genitive singular, -n of
p the dative plural, p alone the plural) and the compound's normal form,
written together or around a hyphen, and be accepted by hunspell; each word of the other table has a part that
may not stand where it stands: the engine reads no compound and hunspell
refuses the word.
"""
import argparse
import os
import subprocess
import sys
import tempfile

# Word, its parts=the compound's grammar value>its normal form.
NOUN = "Noun+Compounded"
COMPOUNDS = [
    ("Haustür", f"Haus+tür={NOUN}>Haustür"),
    ("Nordost", f"Nord+ost={NOUN}>Nordost"),
    ("Arbeitszimmer", f"Arbeits+zimmer={NOUN}>Arbeitszimmer"),  # the Fugen-s entry
    ("Zimmertür", f"Zimmer+tür={NOUN}>Zimmertür"),
    ("Haustüren", f"Haus+türen={NOUN}>Haustür"),  # an inflected last part
    ("Türnahme", f"Tür+nahme={NOUN}>Türnahme"),  # a part only in compounds
    ("Abiturientinnenzimmer", f"Abiturientinnen+zimmer={NOUN}>Abiturientinnenzimmer"),  # the feminine first part
    ("Haustürschlüssel", f"(Haus+tür)+schlüssel={NOUN}>Haustürschlüssel"),  # a middle part
    # The end part's case and number are the compound's.
    ("Hausabflusses", f"Haus+abflusses={NOUN}+Singular+Genitive>Hausabfluss"),
    ("Hausabflüssen", f"Haus+abflüssen={NOUN}+Plural+Dative>Hausabfluss"),
    ("Hausabflüsse", f"Haus+abflüsse={NOUN}+Plural>Hausabfluss"),
    # Hyphened: a begin part (de_DE's Haus- of rule j) or a compound, then a
    # word or a compound of its own; the end part's case and number again.
    ("Haus-Tür", "Haus+Tür=Noun+Whole>Haus-Tür"),
    ("Arbeits-Zimmer", "Arbeits+Zimmer=Noun+Whole>Arbeits-Zimmer"),
    ("Haus-Abflüssen", "Haus+Abflüssen=Noun+Plural+Dative+Whole>Haus-Abfluss"),
    ("Haus-Zimmertür", f"Haus+(Zimmer+tür)={NOUN}>Haus-Zimmertür"),
    # Haustür before the hyphen both as a longer begin part and as a compound.
    ("Haustür-Schlüssel", "(Haus+tür)+Schlüssel=Noun+Whole>Haustür-Schlüssel"
                          " (Haus+tür)+Schlüssel=Noun+Whole>Haustür-Schlüssel"),
]
NOT_COMPOUNDS = [
    ("Nahmehaus", "nahme only ends a compound"),
    ("Hausarbeits", "arbeits only starts one"),
    ("Arbeitzimmer", "Arbeit starts none without its s"),
    ("Hausnordafrikanisch", "nordafrikanisch is in none"),
    ("Haus-Nahme", "nahme is no word after a hyphen"),
    ("Haus-Arbeits", "nor is a begin part"),
    ("Nahme-Haus", "nahme begins nothing"),
]
STEMS = ["haus", "tür", "nord", "ost", "arbeit", "arbeits", "zimmer", "nahme", "abiturienten", "schlüssel",
         "nordafrikanisch", "abfluss"]


def readings(tool, model, dictionary, words):
    run = subprocess.run([tool, "--language", "1031", "--values", model, dictionary] + words, capture_output=True,
                         text=True)
    if run.returncode != 0:
        raise SystemExit(f"compoundparts failed: {run.stderr}{run.stdout}")
    out = {}
    for line in run.stdout.splitlines():
        word, _, found = line.partition(": ")
        out[word] = [] if found == "-" else found.split()
    return out


def hunspell_accepts(folder, words):
    run = subprocess.run(["hunspell", "-d", os.path.join(folder, "de_DE"), "-a"], input="\n".join(words),
                         capture_output=True, text=True, check=True)
    # One answer a word after the banner: "*" (or "+", "-") accepted.
    answers = [line for line in run.stdout.splitlines()[1:] if line.strip()]
    return {w: a[0] in "*+-" for w, a in zip(words, answers)}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--compoundparts", required=True)
    p.add_argument("--hunspell", required=True)
    p.add_argument("--converter", required=True)
    p.add_argument("--minimorph", required=True)
    args = p.parse_args()
    aff, dic = (os.path.join(args.hunspell, "de_DE" + s) for s in (".aff", ".dic"))
    if not os.path.exists(dic):
        print("FAIL: no de_DE hunspell dictionary")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        stems = os.path.join(folder, "stems.txt")
        with open(stems, "w", encoding="utf-8") as f:
            f.write("\n".join(STEMS) + "\n")
        description = os.path.join(folder, "German.txt")
        subprocess.run([sys.executable, "-B", args.converter, "--language", "de", "--aff", aff, "--dic", dic,
                        "--stems", stems, "--output", description], check=True)
        subprocess.run([args.minimorph, description, folder, "German"], check=True)
        words = [w for w, _ in COMPOUNDS] + [w for w, _ in NOT_COMPOUNDS]
        ours = readings(args.compoundparts, os.path.join(folder, "German.zmm"), os.path.join(folder, "German.zmd"),
                        words)
        theirs = hunspell_accepts(args.hunspell, words)
        for word, parts in COMPOUNDS:
            problems = []
            if ours.get(word) != parts.split():
                problems.append(f"read as {ours.get(word)}")
            if not theirs[word]:
                problems.append("hunspell refuses it")
            failures += bool(problems)
            print(f"{'FAIL' if problems else 'ok':4} compound {word} = {parts}"
                  + ("; " + "; ".join(problems) if problems else ""))
        for word, why in NOT_COMPOUNDS:
            problems = []
            if ours.get(word) != []:
                problems.append(f"read as {ours.get(word)}")
            if theirs[word]:
                problems.append("hunspell accepts it")
            failures += bool(problems)
            print(f"{'FAIL' if problems else 'ok':4} no compound {word} ({why})"
                  + ("; " + "; ".join(problems) if problems else ""))
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
