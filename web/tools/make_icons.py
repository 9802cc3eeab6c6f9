#!/usr/bin/env python3
"""The page's icons, from the game's own art: the title badge's fish (Art/UI/Icons/Fish.svg) on
the theme colour, written as an SVG and rasterised by rsvg-convert at the sizes the manifest names.

usage: make_icons.py ART_DIR OUT_DIR THEME_COLOUR SIZE...
"""
import os
import re
import subprocess
import sys


def main():
    art, out, theme = sys.argv[1:4]
    sizes = [int(s) for s in sys.argv[4:]]
    with open(os.path.join(art, "UI", "Icons", "Fish.svg"), encoding="utf-8") as f:
        fish = f.read()
    inner = re.sub(r"^.*?<svg[^>]*>", "", fish, count=1, flags=re.S)
    inner = re.sub(r"</svg>\s*$", "", inner.strip())
    # The fish fills the middle, inside the safe zone of a maskable icon.
    svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
  <rect width="512" height="512" fill="{theme}"/>
  <circle cx="256" cy="256" r="190" fill="#F0564A"/>
  <svg x="116" y="116" width="280" height="280" viewBox="0 0 100 100">{inner}</svg>
</svg>
"""
    os.makedirs(out, exist_ok=True)
    source = os.path.join(out, "icon.svg")
    with open(source, "w", encoding="utf-8") as f:
        f.write(svg)
    for size in sizes:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                        os.path.join(out, f"icon-{size}.png"), source], check=True)


if __name__ == "__main__":
    main()
