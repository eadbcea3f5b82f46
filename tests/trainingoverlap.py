#!/usr/bin/env python3
"""Checks that the texts written for training share nothing with the sentences
that measure the program: trainingoverlap.py ROOT

No line of data/training/*.txt may share a run of four consecutive words with
a line of tests/data/everyday-sentences.tsv or
tests/data/unknown-language-sentences.tsv: a shared run would let the measure
see its own answers. Words are compared in lower case and without diacritics,
so a line typed without them is caught as well. Prints each line that shares
one, with the run, and fails if any does.
"""

import pathlib
import sys
import unicodedata

RUN = 4
MEASURED = ("tests/data/everyday-sentences.tsv", "tests/data/unknown-language-sentences.tsv")


def words_of(text):
    bare = "".join(c for c in unicodedata.normalize("NFD", text) if not unicodedata.category(c).startswith("M"))
    words, word = [], []
    for c in bare.lower() + " ":
        if c == "'" or unicodedata.category(c).startswith("L"):
            word.append(c)
        elif word:
            words.append("".join(word).strip("'"))
            word = []
    return [w for w in words if w]


def runs_of(text):
    words = words_of(text)
    return [" ".join(words[i : i + RUN]) for i in range(len(words) - RUN + 1)]


def main(root):
    measured = set()
    for name in MEASURED:
        for line in (root / name).read_text(encoding="utf-8").splitlines():
            if not line.startswith("#"):
                for field in line.split("\t"):
                    measured.update(runs_of(field))
    found = 0
    for path in sorted((root / "data/training").glob("*.txt")):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
            shared = [run for run in runs_of(line) if run in measured]
            if shared:
                found += 1
                print(f'{path.name}:{number}: "' + '", "'.join(shared) + f'" in: {line}')
    if found:
        print(f"{found} lines share a run of {RUN} words with the sentences that measure")
        return 1
    print(f"no line of data/training shares a run of {RUN} words with the sentences that measure")
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
