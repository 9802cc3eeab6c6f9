#!/usr/bin/env python3
"""Cuts libthai's word-break dictionary down to the words the game's texts contain.

The breaker only ever matches dictionary words that occur in the text it breaks, so a dictionary
of exactly the words found in the tables' texts breaks every one of those texts where the whole
dictionary does, at a few kilobytes instead of half a megabyte. The words come out of the built
dictionary with datrie's trietool, and the cut one is made with it again.

usage: trim_thai_dictionary.py TABLE_DIR FULL_TRIE OUT_TRIE
"""
import json
import os
import subprocess
import sys
import shutil
import tempfile

# libthai's alphabet: the Thai block.
ALPHABET = "[0x0e01,0x0e5b]\n"


def table_texts(table_dir):
    out = []

    def walk(value):
        if isinstance(value, str):
            out.append(value)
        elif isinstance(value, dict):
            for v in value.values():
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)

    for name in sorted(os.listdir(table_dir)):
        if name.endswith(".json"):
            with open(os.path.join(table_dir, name), encoding="utf-8") as f:
                walk(json.load(f))
    return "\n".join(out)


def trie_words(path):
    folder, name = os.path.split(os.path.abspath(path))
    listed = subprocess.run(["trietool", "-p", folder, name[: -len(".tri")], "list"], check=True,
                            capture_output=True)
    # Each line is a word and its data, tab-separated.
    return [line.split("\t")[0] for line in listed.stdout.decode("utf-8").splitlines() if line.strip()]


def main():
    if len(sys.argv) != 4 or not sys.argv[2].endswith(".tri") or not sys.argv[3].endswith(".tri"):
        sys.exit(__doc__)
    table_dir, full, out = sys.argv[1:4]
    texts = table_texts(table_dir)
    words = trie_words(full)
    if not words:
        sys.exit(f"trim_thai_dictionary: {full} lists no words")
    kept = [w for w in words if w in texts]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "thbrk.abm"), "w", encoding="ascii") as f:
            f.write(ALPHABET)
        listing = os.path.join(work, "words.txt")
        with open(listing, "w", encoding="utf-8") as f:
            f.write("".join(w + "\n" for w in kept))
        subprocess.run(["trietool", "-p", work, "thbrk", "add-list", "-e", "utf-8", listing], check=True)
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        shutil.move(os.path.join(work, "thbrk.tri"), out)
    print(f"thai dictionary: {len(words)} -> {len(kept)} words, {os.path.getsize(full)} -> "
          f"{os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
