#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the layout probes, call scripts whose objects stand at known
places: text boxes, rule lines, anchored and inline pictures, frames, a drop
cap and tables, on pages of several sizes and orientations, in one and two
columns, in the body, a header, a footer and table cells, with every
position reference that the exports take in both axes.

Each object of a reference set is given the offset that puts it, by the
host's rules, on one cell of a grid: when the library and the reader agree
with the host, the rendered page shows neat rows, and measure_layout.py
finds every object in its cell. Every object is solid-coloured in a colour
of its own (pictures are one-colour PNGs), and every text is a word of its
own, so that the measuring tool tells them apart.

    tests/e2e/layout/make_probes.py    # rewrites tests/e2e/layout/probes/*.json
"""
import base64
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

FONT = {"mask": "0x0081", "size": 1000, "lcid": "0x0409", "fontName": "DejaVu Sans",
        "fontFamily": 2, "pitch": 2, "charset": 0}
LINE = 240  # every probe line is exactly 12 pt high
NO_COLOUR = "0xFF000000"


def colorref(rgb):
    r, g, b = rgb
    return "0x00%02X%02X%02X" % (b, g, r)


class Palette:
    """Colours far enough apart that a pixel names its object."""

    def __init__(self):
        levels = [0x20, 0x60, 0xA0, 0xE0]
        self.colours = [(r, g, b) for r in levels for g in levels for b in levels
                        if len({r, g, b}) > 1]
        self.next = 0

    def take(self):
        colour = self.colours[self.next]
        self.next += 1
        return colour


def solid_png(rgb, width=8, height=8):
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def exact_lines(extra=None, mask=0):
    fmt = {"mask": "0x%03X" % (0x040 | mask), "lineSpacingRule": 4, "lineSpacing": LINE,
           "breakType": 2}
    fmt.update(extra or {})
    return fmt


class Page:
    """The geometry of a probe's one section, in twips."""

    def __init__(self, width, height, top, bottom, left, right, columns=None,
                 header=720, footer=720):
        self.width, self.height = width, height
        self.top, self.bottom, self.left, self.right = top, bottom, left, right
        self.columns = columns  # [(width, space after), ...] or None
        self.header, self.footer = header, footer

    def column_left(self, index):
        x = self.left
        for width, space in (self.columns or [])[:index]:
            x += width + space
        return x

    def section_call(self):
        fmt = {"flags": 3, "pageWidth": self.width, "pageHeight": self.height,
               "sectionStart": -1, "textFlow": -1, "marginTop": self.top,
               "marginBottom": self.bottom, "marginRight": self.right,
               "marginLeft": self.left, "headerDistance": self.header,
               "footerDistance": self.footer}
        if self.columns:
            fmt["columnCount"] = len(self.columns)
            fmt["columnsInfo"] = [{"width": w, "spaceAfter": s} for w, s in self.columns]
        return {"call": "AddSection", "format": fmt}


class Script:
    def __init__(self, description, page):
        self.description = description
        self.page = page
        self.calls = [page.section_call()]
        self.palette = Palette()
        self.words = 0
        self.flow_top = page.top  # where the body's next paragraph starts

    def word(self, stem):
        self.words += 1
        return "%s%02d" % (stem, self.words)

    def paragraph(self, text, fmt=None, runs_before=None):
        self.calls.append({"call": "AddParagraph", "format": fmt or exact_lines()})
        for call in runs_before or []:
            self.calls.append(call)
        if text:
            self.calls.append({"call": "AddTextRun", "text": text, "format": FONT})
        self.calls.append({"call": "ExitParagraph"})

    # ----- the objects, each at an offset from its reference -----

    def text_box(self, h, v, left, top, width=720, height=360, inner=(120, 40, 60, 40)):
        colour = self.palette.take()
        inner_left, inner_top, inner_right, inner_bottom = inner
        box = {"bottomBorderStyle": 0, "innerTop": inner_top, "innerBottom": inner_bottom,
               "innerRight": inner_right, "innerLeft": inner_left, "left": left, "top": top,
               "horizontalRelativeTo": h, "verticalRelativeTo": v, "width": width,
               "height": height, "textDirection": 0, "wrapType": 1,
               "fillColor": colorref(colour), "lineColor": NO_COLOUR}
        self.calls.append({"call": "AddTextBox", "box": box})
        self.paragraph(self.word("b"))
        self.calls.append({"call": "AddTextBoxFinished"})

    def rule_line(self, h, v, x, y, length=720, width=40, horizontal=1):
        colour = self.palette.take()
        self.calls.append({"call": "AddRuleLine", "line": {
            "style": 3, "width": width, "color": colorref(colour), "horizontal": horizontal,
            "x": x, "y": y, "horizontalRelativeTo": h, "verticalRelativeTo": v,
            "length": length}})

    def picture_stream(self, colour):
        png = solid_png(colour)
        self.calls.append({"call": "AddPictureStream",
                           "data": {"base64": base64.b64encode(png).decode()}, "format": 18})

    def anchored_picture(self, h, v, x, y, width=720, height=400, behind=0, bands=None):
        colour = self.palette.take()
        bands = bands or [{"left": 0, "top": 0, "right": width, "bottom": height}]
        self.calls.append({"call": "AddIrregularPicture", "format": {
            "horizontalRelativeTo": h, "verticalRelativeTo": v, "distanceTop": 0,
            "distanceBottom": 0, "distanceRight": 0, "distanceLeft": 0,
            "horizontalOffset": x, "verticalOffset": y, "left": 0, "top": 0,
            "right": width, "bottom": height, "bands": bands,
            # wrap-polygon units are 21600ths of the picture's size
            "scaleDenominatorX": 15 * width, "scaleNumeratorX": 21600,
            "scaleDenominatorY": 15 * height, "scaleNumeratorY": 21600,
            "behindText": behind}})
        self.picture_stream(colour)

    def inline_picture(self, alignment, width=1080, height=540):
        colour = self.palette.take()
        fmt = {"mask": "0x031", "alignment": alignment, "spaceBefore": 0, "spaceAfter": 0,
               "breakType": 2}
        self.calls.append({"call": "AddPicture", "format": {
            "width": width, "height": height, "paragraphFormat": fmt}})
        self.picture_stream(colour)

    def frame(self, h, v, x, y, width=800, text=None):
        colour = self.palette.take()
        border = {"boxFlags": 0, "topStyle": 2, "bottomStyle": 2, "leftStyle": 2,
                  "rightStyle": 2, "boxShadingColor": colorref(colour), "frameX": x,
                  "frameY": y, "frameHorizontalAnchor": h, "frameVerticalAnchor": v,
                  "frameWidth": width, "frameVerticalDistance": 0,
                  "frameHorizontalDistance": 0}
        self.paragraph(text or self.word("f"),
                       exact_lines({"extraMask": 1, "borderFormat": border}))

    # ----- a set of every reference, laid on a grid -----

    def reference_set(self, column, anchor_indent, grid_top):
        """Every reference of text boxes, rule lines, anchored pictures and
        frames in both axes, anchored in one paragraph of column `column`
        (whose left indent is `anchor_indent`), which starts where the text
        has reached (`flow_top`); the objects land on a grid whose first row
        is `grid_top` twips below the page's top edge."""
        page = self.page
        col = page.column_left(column)
        anchor_top = self.flow_top
        origin_h = {0: page.left, 1: 0, 3: col}  # 2: see each kind
        origin_v = {0: page.top, 1: 0, 3: page.top}
        cell_w, row_h = 920, 600

        def cell(i):
            return col + 200 + i * cell_w

        def row(r):
            return grid_top + r * row_h

        # text boxes: horizontal references with a page-relative row, then
        # vertical ones with page-relative columns; 2 is "no reference",
        # which the reader measures from the column and the paragraph
        box_h = {**origin_h, 2: col}
        box_v = {**origin_v, 2: anchor_top}
        for i, h in enumerate([0, 1, 2, 3]):
            self.text_box(h, 1, cell(i) - box_h[h], row(0))
        for i, v in enumerate([0, 2, 3]):
            self.text_box(1, v, cell(i), row(1) - box_v[v])
        # rule lines: 0 margin, 1 page, 2 text (the column, the paragraph)
        line_h = {0: page.left, 1: 0, 2: col}
        line_v = {0: page.top, 1: 0, 2: anchor_top}
        for i, h in enumerate([0, 1, 2]):
            self.rule_line(h, 1, cell(i) - line_h[h], row(2) + 200)
        for i, v in enumerate([0, 2]):
            self.rule_line(1, v, cell(i), row(2) + 400 - line_v[v])
        # the anchoring paragraph, which also anchors the pictures
        fmt = exact_lines({"leftIndent": anchor_indent}, mask=0x004)
        self.calls.append({"call": "AddParagraph", "format": fmt})
        pic_h = {**origin_h, 2: col + anchor_indent}
        pic_v = {**origin_v, 2: anchor_top}
        for i, h in enumerate([0, 1, 2, 3]):
            self.anchored_picture(h, 1, cell(i) - pic_h[h], row(3))
        for i, v in enumerate([0, 2, 3]):
            self.anchored_picture(1, v, cell(i), row(4) - pic_v[v])
        self.calls.append({"call": "AddTextRun", "text": self.word("anchor"), "format": FONT})
        self.calls.append({"call": "ExitParagraph"})
        self.flow_top += LINE
        # frames: 0 margin, 1 page, 2 text (the column, the paragraph that
        # follows the frame, where the frame stands in the text)
        frame_h = {0: page.left, 1: 0, 2: col}
        for i, h in enumerate([0, 1, 2]):
            self.frame(h, 1, cell(i) - frame_h[h], row(5))
        frame_v = {0: page.top, 1: 0, 2: self.flow_top}
        for i, v in enumerate([0, 2]):
            self.frame(1, v, cell(i), row(6) - frame_v[v])

    def write(self, name, pages=1):
        script = {"description": self.description, "expect": {"pages": pages},
                  "calls": self.calls + [{"call": "SetEndSection"},
                                         {"call": "GenerateOOXMLDocument"}]}
        with open(os.path.join(HERE, "probes", name + ".json"), "w") as out:
            json.dump(script, out, indent=None, separators=(",", ":"))
            out.write("\n")


def flow_paragraphs(script, count):
    for _ in range(count):
        script.paragraph(script.word("p"))
        script.flow_top += LINE


def body_after_frame(script):
    """A frame beside the text, at the top of its paragraph, and the body
    text that the host laid out beside it."""
    page = script.page
    width = page.width - page.left - page.right if not page.columns else page.columns[0][0]
    script.frame(2, 2, width - 1600, 0, width=1400)
    flow_paragraphs(script, 2)


def letter_one_column():
    page = Page(12240, 15840, top=1440, bottom=1440, left=1800, right=1440)
    script = Script("Layout probe: Letter portrait, one column: every reference of text "
                    "boxes, rule lines, anchored pictures and frames; a frame beside the "
                    "text; header and footer objects; a table and inline pictures.", page)
    header_objects(script)
    footer_objects(script)
    flow_paragraphs(script, 1)
    script.reference_set(0, 1440, grid_top=page.top + 3400)
    body_after_frame(script)
    table(script, indent=0)
    drop_cap(script)
    script.write("letter_one_column")


def header_objects(script):
    """A header whose paragraph anchors a text box, an anchored picture and
    an inline picture; text boxes measured from its paragraph."""
    script.calls.append({"call": "AddHeader", "where": 0})
    script.text_box(0, 2, 4000, 0, width=1440, height=300)
    script.calls.append({"call": "AddParagraph", "format": exact_lines()})
    script.anchored_picture(0, 2, 6000, 0, width=600, height=240)
    script.calls.append({"call": "AddTextRun", "text": script.word("head"), "format": FONT})
    script.calls.append({"call": "ExitParagraph"})
    script.inline_picture(3, width=720, height=240)
    script.calls.append({"call": "ExitHeader"})


def footer_objects(script):
    script.calls.append({"call": "AddFooter", "where": 0})
    script.text_box(0, 2, 3000, 0, width=1440, height=240)
    script.paragraph(script.word("foot"))
    script.calls.append({"call": "ExitFooter"})


def table(script, indent, widths=(2000, 2600), height=480, contents=None):
    """A one-row table with shaded cells, its row of an exact height; each
    cell holds a paragraph, or what its entry of `contents` adds, given the
    cell's left edge and the row's top (twips from the page's edges)."""
    cells = []
    row_top = script.flow_top
    for i, width in enumerate(widths):
        colour = script.palette.take()
        cells.append({"originRow": 0, "firstColumn": i, "lastColumn": i, "originColumn": i,
                      "width": width, "verticalAlignment": 0, "topBorderStyle": 2,
                      "bottomBorderStyle": 2, "leftBorderStyle": 2, "rightBorderStyle": 2,
                      "shadingColor": colorref(colour)})
    script.calls.append({"call": "AddTable", "format": {
        "alignment": 0, "indent": indent, "columnWidths": widths}})
    script.calls.append({"call": "AddTableRow", "format": {"rowIndex": 0, "height": height,
                                                           "cells": cells}})
    cell_left = script.page.column_left(0) + indent
    for i, width in enumerate(widths):
        if contents:
            contents[i](script, cell_left, row_top)
        else:
            script.paragraph(script.word("cell"))
        script.calls.append({"call": "ExitCell"})
        cell_left += width
    script.calls.append({"call": "ExitTable", "spaceAfter": 0})
    script.flow_top += height


def stories_and_cells():
    """Objects anchored beyond the body's own paragraphs: in a header's and
    a footer's second paragraph (a text box, a rule line and an anchored
    picture in each) and in the paragraphs of a table's cells."""
    page = Page(12240, 15840, top=1440, bottom=1440, left=1440, right=1440)
    script = Script("Layout probe: Letter portrait: text boxes, rule lines and anchored "
                    "pictures anchored in a header's and a footer's second paragraph and "
                    "in the paragraphs of table cells.", page)
    for story, stem in (("Header", "head"), ("Footer", "foot")):
        script.calls.append({"call": "Add" + story, "where": 0})
        script.paragraph(script.word(stem))
        script.text_box(3, 2, 1000, 0, width=1440, height=240)
        script.rule_line(2, 2, 3000, 120)
        fmt = exact_lines({"leftIndent": 360}, mask=0x004)
        script.calls.append({"call": "AddParagraph", "format": fmt})
        script.anchored_picture(2, 2, 4400, 0, width=600, height=240)
        script.calls.append({"call": "AddTextRun", "text": script.word(stem),
                             "format": FONT})
        script.calls.append({"call": "ExitParagraph"})
        script.calls.append({"call": "Exit" + story})
    flow_paragraphs(script, 2)
    table(script, indent=0, widths=[4400, 4400], height=1600, contents=[
        cell_objects_relative, cell_objects_page])
    flow_paragraphs(script, 1)
    script.write("stories_and_cells")


def cell_objects_relative(script, cell_left, row_top):
    """A text box, a rule line and an anchored picture measured from the
    column and paragraph: the picture in the cell's second paragraph; the
    box and the line, started in the cell, ride in the body and anchor at
    the first paragraph after the table."""
    script.paragraph(script.word("cell"))
    script.text_box(3, 2, 200, 120, width=1200, height=300)
    script.rule_line(2, 2, 1800, 200)
    fmt = exact_lines({"leftIndent": 240}, mask=0x004)
    script.calls.append({"call": "AddParagraph", "format": fmt})
    script.anchored_picture(2, 2, 2800, 480, width=600, height=300)
    script.calls.append({"call": "AddTextRun", "text": script.word("cell"), "format": FONT})
    script.calls.append({"call": "ExitParagraph"})


def cell_objects_page(script, cell_left, row_top):
    """A text box and a rule line started in a cell but measured from the
    page and its margins, placed inside the cell, and an anchored picture
    measured from the margin, which in a cell is the cell."""
    script.text_box(1, 1, cell_left + 200, row_top + 600, width=1200, height=300)
    script.rule_line(0, 0, cell_left + 1800 - 1440, row_top + 600 - 1440)
    script.calls.append({"call": "AddParagraph", "format": exact_lines()})
    script.anchored_picture(0, 0, 2800, 900, width=600, height=300)
    script.calls.append({"call": "AddTextRun", "text": script.word("cell"), "format": FONT})
    script.calls.append({"call": "ExitParagraph"})


def a4_landscape_two_columns():
    page = Page(16838, 11906, top=1080, bottom=1080, left=1440, right=1080,
                columns=[(6659, 1000), (6659, 0)])
    script = Script("Layout probe: A4 landscape, two columns: every reference of text "
                    "boxes, rule lines, anchored pictures and frames in each column.", page)
    flow_paragraphs(script, 1)
    script.reference_set(0, 720, grid_top=page.top + 1400)
    body_after_frame(script)
    # the second column: a column break, then the same set there, on the
    # same rows
    script.paragraph(script.word("col"), exact_lines({"breakType": 1}))
    script.flow_top = page.top + LINE
    script.reference_set(1, 1080, grid_top=page.top + 1400)
    flow_paragraphs(script, 1)
    script.write("a4_landscape_two_columns")


def drop_cap(script, letter="W", lines=3, distance=144, size=3600):
    """A paragraph that starts with a drop cap `lines` lines high, its
    letter `size` hundredths of a point in the record."""
    drop = exact_lines({"dropCap": 1, "dropCapLines": lines, "dropCapDistance": distance,
                        "dropCapFontSize": size})
    script.calls.append({"call": "AddParagraph", "format": drop})
    script.calls.append({"call": "AddTextRun", "text": letter, "format": FONT})
    words = " ".join("%s%s" % (letter.lower(), chr(ord("A") + i)) for i in range(22))
    script.calls.append({"call": "AddTextRun", "text": words, "format": FONT})
    script.calls.append({"call": "ExitParagraph"})


def a5_pictures_and_boxes():
    page = Page(8391, 11906, top=1134, bottom=1134, left=1134, right=1134)
    script = Script("Layout probe: A5 portrait: an inline picture, several text boxes "
                    "(their insets), a picture with a cross-shaped wrap polygon behind the "
                    "text, an indented table, a drop cap two lines high.", page)
    flow_paragraphs(script, 1)
    script.inline_picture(0, width=1440, height=480)
    for i, inner in enumerate([(120, 40, 60, 40), (200, 100, 100, 60), (60, 20, 20, 20)]):
        script.text_box(1, 1, 1134 + i * 1500, 6000, width=1300, height=500, inner=inner)
    # a cross: a wide band between two narrow ones, behind the text
    cross = [{"left": 400, "top": 0, "right": 1040, "bottom": 300},
             {"left": 0, "top": 300, "right": 1440, "bottom": 660},
             {"left": 400, "top": 660, "right": 1040, "bottom": 960}]
    script.calls.append({"call": "AddParagraph", "format": exact_lines()})
    script.anchored_picture(0, 1, 1000, 7000, width=1440, height=960, behind=1, bands=cross)
    script.calls.append({"call": "AddTextRun", "text": "crossA", "format": FONT})
    script.calls.append({"call": "ExitParagraph"})
    table(script, indent=360)
    # a letter smaller in the record than its two lines
    drop_cap(script, letter="M", lines=2, distance=288, size=1800)
    script.write("a5_pictures_and_boxes")


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "probes"), exist_ok=True)
    letter_one_column()
    a4_landscape_two_columns()
    a5_pictures_and_boxes()
    stories_and_cells()
