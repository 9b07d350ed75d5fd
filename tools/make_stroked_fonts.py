#!/usr/bin/env python3
"""Writes gfx/stroked_fonts_data.cpp, the triplex and sans-serif stroked fonts, from the Hershey
fonts in James Hurt's .jhf format (Debian package hershey-fonts-data).

    python3 tools/make_stroked_fonts.py [/usr/share/hershey-fonts] [gfx/stroked_fonts_data.cpp]

Triplex comes from rowmant.jhf (Roman triplex), sans serif from futural.jhf (Futura light).
Only printable ASCII 32..126 is kept.

Each font's design size (pixels per Hershey unit at size 4) is the largest multiple of 1/100
for which the program's longest text in that font fits where the program puts it:
- triplex at size 1 (3/5 of the design size): "Mouse driver not found - press any key." within
  400 pixels, the width the fatal-error window leaves for it;
- sans serif at user size 7/2: "Dinosaurs", each letter thickened 6 pixels to the right,
  within 530 pixels, the room between the title's x = 90 and the screen's right edge.
Widths are computed exactly as the library computes them: each glyph's advance is scaled and
rounded on its own, and a text's width is the sum.
"""

import sys
from pathlib import Path

FIRST_CHARACTER = 32
LAST_CHARACTER = 126
DESIGN_DENOMINATOR = 100

ACKNOWLEDGEMENT = """\
// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the U. S.
// National Bureau of Standards.
// The format of the Font data in this distribution was originally created by
//     James Hurt
//     Cognition, Inc.
//     900 Technology Park Drive
//     Billerica, MA 01821
//     (mit-eddie!ci-dandelion!hurt)"""


def read_jhf(path):
    """Glyphs in file order: (left, right, strokes), each stroke a list of (x, y)."""
    glyphs = []
    text = path.read_text(encoding="ascii")
    lines = text.splitlines()
    index = 0
    while index < len(lines):
        line = lines[index]
        index += 1
        if not line.strip():
            continue
        count = int(line[5:8])
        data = line[8:]
        # A long glyph continues on the following lines.
        while len(data) < 2 * count and index < len(lines):
            data += lines[index]
            index += 1
        left = ord(data[0]) - ord("R")
        right = ord(data[1]) - ord("R")
        strokes = [[]]
        for position in range(2, 2 * count, 2):
            pair = data[position:position + 2]
            if pair == " R":
                strokes.append([])
                continue
            strokes[-1].append((ord(pair[0]) - ord("R"), ord(pair[1]) - ord("R")))
        glyphs.append((left, right, [stroke for stroke in strokes if stroke]))
    return glyphs


def repair_extents(glyphs):
    """The triplex J comes with zero width (extents "JJ"), which would let the next letter
    overprint it. A glyph whose extents do not hold its strokes gets the strokes' extent plus
    two units on each side, the side bearing of its neighbours I and T."""
    repaired = []
    for left, right, strokes in glyphs:
        xs = [x for stroke in strokes for x, _ in stroke]
        if xs and (min(xs) < left or max(xs) > right):
            left, right = min(xs) - 2, max(xs) + 2
        repaired.append((left, right, strokes))
    return repaired


def rounded_scale(units, numerator, denominator):
    """units * numerator / denominator, halves away from zero, as the library rounds."""
    product = units * numerator
    if product >= 0:
        return (2 * product + denominator) // (2 * denominator)
    return -((-2 * product + denominator) // (2 * denominator))


def text_width(glyphs, text, numerator, denominator):
    total = 0
    for character in text:
        left, right, _ = glyphs[ord(character) - FIRST_CHARACTER]
        total += rounded_scale(right - left, numerator, denominator)
    return total


def largest_design_size(glyphs, text, multiply, divide, extra, limit):
    """The largest n / DESIGN_DENOMINATOR with which `text` at multiply / divide of the design
    size, plus `extra` pixels, stays within `limit` pixels."""
    best = None
    for numerator in range(1, 10 * DESIGN_DENOMINATOR):
        width = text_width(glyphs, text, numerator * multiply, DESIGN_DENOMINATOR * divide)
        if width + extra <= limit:
            best = numerator
    return best


def font_source(name, glyphs, numerator):
    capital = glyphs[ord("H") - FIRST_CHARACTER]
    baseline = max(y for stroke in capital[2] for _, y in stroke)
    cap_top = min(y for stroke in capital[2] for _, y in stroke)
    lowest = max(y for glyph in glyphs for stroke in glyph[2] for _, y in stroke)
    points = []
    entries = []
    for code in range(FIRST_CHARACTER, LAST_CHARACTER + 1):
        left, right, strokes = glyphs[code - FIRST_CHARACTER]
        first = len(points)
        for stroke in strokes:
            for number, (x, y) in enumerate(stroke):
                points.append((x - left, y - baseline, number > 0))
        entries.append((right - left, first, len(points) - first, chr(code)))

    out = []
    out.append(f"constexpr stroked_point {name}_points[] = {{")
    for start in range(0, len(points), 5):
        row = points[start:start + 5]
        out.append("    " + " ".join(f"{{{x}, {y}, {'true' if down else 'false'}}},"
                                     for x, y, down in row))
    out.append("};")
    table = []
    table.append(f"const stroked_font {name}_stroked_font = {{")
    table.append(f"    {baseline - cap_top},")
    table.append(f"    {lowest - baseline},")
    table.append(f"    {numerator},")
    table.append(f"    {DESIGN_DENOMINATOR},")
    table.append("    {")
    for advance, first, count, character in entries:
        shown = {" ": "space", "\\": "backslash"}.get(character, character)
        table.append(f"        {{{advance}, {first}, {count}}},  // {shown}")
    table.append("    },")
    table.append(f"    {name}_points,")
    table.append("};")
    return "\n".join(out), "\n".join(table)


def main():
    source_folder = Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hershey-fonts")
    target = Path(sys.argv[2] if len(sys.argv) > 2 else
                  Path(__file__).resolve().parent.parent / "gfx" / "stroked_fonts_data.cpp")
    triplex = repair_extents(read_jhf(source_folder / "rowmant.jhf"))
    sans_serif = repair_extents(read_jhf(source_folder / "futural.jhf"))

    triplex_size = largest_design_size(triplex, "Mouse driver not found - press any key.",
                                       3, 5, 0, 400)
    sans_serif_size = largest_design_size(sans_serif, "Dinosaurs", 7, 2, 6, 530)

    triplex_points, triplex_table = font_source("triplex", triplex, triplex_size)
    sans_points, sans_table = font_source("sans_serif", sans_serif, sans_serif_size)
    text = f"""\
// The triplex and sans-serif stroked fonts: printable ASCII 32..126 from the Hershey fonts
// (rowmant.jhf, Roman triplex, and futural.jhf, Futura light), as Debian's hershey-fonts-data
// package ships them in James Hurt's format.
//
// Generated by tools/make_stroked_fonts.py; do not edit. To regenerate:
//     python3 tools/make_stroked_fonts.py /usr/share/hershey-fonts gfx/stroked_fonts_data.cpp
// The design sizes ({triplex_size} and {sans_serif_size} hundredths of a pixel per unit) are
// chosen by the generator; its header says how.
//
{ACKNOWLEDGEMENT}
#include "gfx/gfx_internal.h"

namespace gfx_internal {{

namespace {{

{triplex_points}

{sans_points}

}}  // namespace

{triplex_table}

{sans_table}

}}  // namespace gfx_internal
"""
    target.write_text(text, encoding="ascii")
    print(f"{target}: triplex {triplex_size}/{DESIGN_DENOMINATOR}, "
          f"sans serif {sans_serif_size}/{DESIGN_DENOMINATOR} pixels per unit")


if __name__ == "__main__":
    main()
