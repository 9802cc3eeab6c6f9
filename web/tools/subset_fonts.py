#!/usr/bin/env python3
"""Cuts the packed fonts down to the glyphs the page can show: every character of every text of
the game's tables (the string table above all), ASCII and the characters numbers are written with.
A collection (.ttc) keeps all its faces, each cut, so face numbers in the font map stay right.

usage: subset_fonts.py TABLE_DIR FONT_DIR_IN FONT_DIR_OUT
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def texts(value, out):
    if isinstance(value, str):
        out.update(value)
    elif isinstance(value, dict):
        for v in value.values():
            texts(v, out)
    elif isinstance(value, list):
        for v in value:
            texts(v, out)


def characters(table_dir):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    # Numbers, prices and times as the game formats them.
    chars.update("0123456789,.:+-−×x%/ ")
    chars.update("\u00a0\u2026\u00b7\u2013\u2014\u2018\u2019\u201c\u201d")
    for name in sorted(os.listdir(table_dir)):
        if name.endswith(".json"):
            with open(os.path.join(table_dir, name), encoding="utf-8") as f:
                texts(json.load(f), chars)
    return {ord(c) for c in chars if not c.isspace() or c == " "}


def cut(font, codepoints):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints)
    subsetter.subset(font)


def faces_used(font_dir):
    """The highest face number the font map asks of each collection file."""
    used = {}
    for name in os.listdir(font_dir):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(font_dir, name), encoding="utf-8") as f:
            for entry in json.load(f).get("files", []):
                file = os.path.basename(entry.get("path", ""))
                used[file] = max(used.get(file, 0), int(entry.get("face", 0)))
    return used


def main():
    table_dir, src, dst = sys.argv[1:4]
    codepoints = characters(table_dir)
    used = faces_used(src)
    os.makedirs(dst, exist_ok=True)
    for name in sorted(os.listdir(src)):
        path = os.path.join(src, name)
        out = os.path.join(dst, name)
        if name.lower().endswith(".ttc"):
            collection = TTCollection(path)
            # Faces past the last one the font map names are never opened.
            del collection.fonts[used.get(name, 0) + 1:]
            for face in collection.fonts:
                cut(face, codepoints)
            collection.save(out)
        elif name.lower().endswith((".ttf", ".otf")):
            font = TTFont(path)
            cut(font, codepoints)
            font.save(out)
        else:
            continue
        print(f"font {name}: {os.path.getsize(path)} -> {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
