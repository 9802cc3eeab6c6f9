#!/usr/bin/env python3
"""Cuts the packed fonts down to the glyphs the page can show.

A face keeps the characters of the texts that can be drawn with it: the font maps (Font/*.json)
say which font names reach which face, and a font name reaches the texts of every language except
where the game swaps it in for one language only (the Japanese, simplified and traditional Chinese
faces: a label of the Korean-and-fallback font takes them in that language alone). Every face also
keeps ASCII, the characters numbers, prices and times are written with, and the fallback square.
A collection (.ttc) keeps all its faces up to the last one a map names, so face numbers in the
font maps stay right; a face no map names keeps only its missing-glyph shape.

Only the layout features the text shaper applies by default to horizontal text are kept (the game
asks for no others and sets every line left to right), hinting goes (the glyphs are drawn unhinted) and the outlines of CFF faces are written
without subroutines, which the page's download compresses better.

usage: subset_fonts.py TABLE_DIR FONT_DIR_IN FONT_DIR_OUT
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

# Font names the game uses for one language only, and that language's column of the string table.
ONE_LANGUAGE_FONTS = {
    "SpoqaHanSansJP-Regular": "Jp",
    "SpoqaHanSansJP-Thin": "Jp",
    "NotoSansCJKSC-Regular": "Cn",
    "NotoSansCJKTC-Regular": "Tw",
}
STRING_TABLE = "StringTable.json"
FALLBACK_GLYPH = "\u25a1"
VERTICAL_FEATURES = {"vert", "vrt2", "vkrn", "vpal", "valt"}


def texts(value, out):
    if isinstance(value, str):
        out.update(value)
    elif isinstance(value, dict):
        for v in value.values():
            texts(v, out)
    elif isinstance(value, list):
        for v in value:
            texts(v, out)


def common_characters():
    chars = set(chr(c) for c in range(0x20, 0x7F))
    # Numbers, prices and times as the game formats them.
    chars.update("0123456789,.:+-−×x%/ ")
    chars.update("\u00a0\u2026\u00b7\u2013\u2014\u2018\u2019\u201c\u201d")
    chars.add(FALLBACK_GLYPH)
    return chars


def codepoints(chars):
    return {ord(c) for c in chars if not c.isspace() or c == " "}


def table_characters(table_dir):
    """(every text of every table, {string-table column: its texts})"""
    every = set()
    columns = {}
    for name in sorted(os.listdir(table_dir)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(table_dir, name), encoding="utf-8") as f:
            table = json.load(f)
        texts(table, every)
        if name == STRING_TABLE:
            for row in table:
                for column, text in row.items():
                    if isinstance(text, str):
                        columns.setdefault(column, set()).update(text)
    return every, columns


def faces_named(font_dir):
    """{(file name, face number): [font names whose map lists it]}"""
    named = {}
    for name in sorted(os.listdir(font_dir)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(font_dir, name), encoding="utf-8") as f:
            entries = json.load(f).get("files", [])
        for entry in entries:
            key = (os.path.basename(entry.get("path", "")), int(entry.get("face", 0)))
            named.setdefault(key, []).append(name[: -len(".json")])
    return named


def face_characters(font_names, every, columns):
    chars = common_characters()
    for font in font_names:
        column = ONE_LANGUAGE_FONTS.get(font)
        if column is None:
            return chars | every
        if column not in columns:
            sys.exit(f"subset_fonts: the string table has no column {column} for {font}")
        chars |= columns[column]
    return chars


def cut(font, chars):
    options = subset.Options()
    # The shaper's default features, less those of vertical text: every line runs left to right.
    options.layout_features = [f for f in options.layout_features if f not in VERTICAL_FEATURES]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.glyph_names = False
    options.desubroutinize = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints(chars))
    subsetter.subset(font)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    table_dir, src, dst = sys.argv[1:4]
    every, columns = table_characters(table_dir)
    named = faces_named(src)
    os.makedirs(dst, exist_ok=True)
    for name in sorted(os.listdir(src)):
        path = os.path.join(src, name)
        out = os.path.join(dst, name)
        lower = name.lower()
        if lower.endswith(".ttc"):
            collection = TTCollection(path)
            used = [face for (file, face) in named if file == name]
            # Faces past the last one the font maps name are never opened.
            del collection.fonts[max(used, default=0) + 1 :]
            for number, face in enumerate(collection.fonts):
                fonts = named.get((name, number), [])
                cut(face, face_characters(fonts, every, columns) if fonts else set())
            collection.save(out)
        elif lower.endswith((".ttf", ".otf")):
            font = TTFont(path)
            fonts = named.get((name, 0))
            cut(font, face_characters(fonts, every, columns) if fonts else common_characters() | every)
            font.save(out)
        else:
            continue
        print(f"font {name}: {os.path.getsize(path)} -> {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
