#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the benchmark document of N body paragraphs as a call script.

    bench/bench_script.py N SCRIPT.json

The calls and records are those that bench/wmlbench.cpp makes, field for
field, so that `wmlreplay SCRIPT.json OUT.docx` writes the same package as
`wmlbench N OUT.docx` (bench/scaling.sh checks this before it measures).
Fields that wmlbench sets to zero are left out: a record's fields not given
are zero. The null records of wmlbench are given as null, and every run
passes a null paragraph format, as wmlbench does.
"""
import json
import sys

FONT = "Times New Roman"
FONT_SIZE = 1100  # hundredths of a point: 11 pt
RED = 0x000000FF  # COLORREF 0x00BBGGRR
STYLE_BOLD, STYLE_ITALIC = 1, 2
COLUMN_WIDTHS = [2160, 3240, 3960]
ROWS = 4
BORDER_SINGLE = 3
BORDER_WIDTH = 10  # twips
WORDS = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
         "iota", "kappa", "lambda", "mu"]

PLAIN_FORMAT = {"fontFamily": -1}


def letter_section():
    return {"call": "AddSection", "format": {
        "flags": 3, "pageWidth": 12240, "pageHeight": 15840, "sectionStart": -1,
        "columnCount": 1, "marginTop": 1440, "marginBottom": 1440, "marginRight": 1440,
        "marginLeft": 1440, "headerDistance": 720, "footerDistance": 720}}


def plain_paragraph(text):
    return [{"call": "AddParagraph", "format": None},
            {"call": "AddTextRun", "text": text, "format": PLAIN_FORMAT,
             "paragraphFormat": None},
            {"call": "ExitParagraph"}]


def header_and_footer():
    return ([{"call": "AddHeader", "where": 0}] + plain_paragraph("Header text") +
            [{"call": "ExitHeader"},
             {"call": "AddFooter", "where": 0},
             {"call": "AddParagraph", "format": None},
             {"call": "AddFieldCode", "code": 0, "format": PLAIN_FORMAT},
             {"call": "ExitParagraph"},
             {"call": "ExitFooter"}])


def body_run(text, style, color):
    format = {"mask": 0x001, "size": FONT_SIZE}
    if style:
        format["mask"] |= 0x002
        format["style"] = style
    if color:
        format["mask"] |= 0x020
        format["color"] = color
    format.update({"fontName": FONT, "fontFamily": 1, "pitch": 2})
    return {"call": "AddTextRun", "text": text, "format": format, "paragraphFormat": None}


BODY_PARAGRAPH = [
    {"call": "AddParagraph", "format": {
        "mask": 0x020 | 0x004, "spaceAfter": 120, "leftIndent": 360, "breakType": 2,
        "shadingColor": "0xFF000002"}},
    body_run("Lorem ipsum dolor sit amet, ", 0, 0),
    body_run("consectetur adipiscing ", STYLE_BOLD, 0),
    body_run("elit sed do eiusmod.", STYLE_ITALIC, RED),
    {"call": "ExitParagraph"},
]


def cell(row, column):
    record = {"originRow": row, "firstColumn": column, "lastColumn": column,
              "originColumn": column, "width": COLUMN_WIDTHS[column]}
    for side in ("top", "bottom", "left", "right"):
        record[side + "BorderStyle"] = BORDER_SINGLE
        record[side + "BorderWidth"] = BORDER_WIDTH
    record["shadingColor"] = "0xFF000000"  # none
    return record


def word_table():
    columns = len(COLUMN_WIDTHS)
    calls = [{"call": "AddTable", "format": {
        "columnCount": columns, "alignment": -1, "columnWidths": COLUMN_WIDTHS}}]
    for row in range(ROWS):
        calls.append({"call": "AddTableRow", "format": {
            "rowIndex": row, "height": -1,
            "cells": [cell(row, column) for column in range(columns)]}})
        for column in range(columns):
            calls += plain_paragraph(WORDS[row * columns + column])
            calls.append({"call": "ExitCell"})
    calls.append({"call": "ExitTable", "spaceAfter": 0})
    return calls


def calls_of(paragraphs):
    calls = [letter_section()] + header_and_footer()
    table = word_table()
    for i in range(1, paragraphs + 1):
        calls += BODY_PARAGRAPH
        if i % 100 == 0:
            calls += table
    calls.append({"call": "SetEndSection"})
    return calls


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit():
        sys.exit("usage: bench_script.py N SCRIPT.json")
    paragraphs = int(sys.argv[1])
    script = {"description": "The benchmark document of %d body paragraphs." % paragraphs,
              "calls": calls_of(paragraphs)}
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        # One call per line: a replay error names a line that shows the call.
        out.write('{"description": %s,\n"calls": [\n' % json.dumps(script["description"]))
        out.write(",\n".join(json.dumps(call, separators=(",", ":")) for call in script["calls"]))
        out.write("\n]}\n")


if __name__ == "__main__":
    main()
