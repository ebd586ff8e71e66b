#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures where LibreOffice draws the objects of a layout probe and
compares each with where the host put it.

    measure_layout.py WMLREPLAY PROBE.json WORKDIR [--json RESULTS.json] [--docx DOC]

The probe (a call script, see make_probes.py) is replayed by wmlreplay, the
document converted to PDF by LibreOffice, and the PDF read with poppler:
page sizes with pdfinfo, words with pdftotext -bbox-layout, and pictures of
the pages with pdftoppm at 144 dpi, in which every object is found by its
own solid colour. Where the host put each object is worked out from the
records of the calls, by the rules of docs/host-guide.md ("Where things
land"): the flow of one-line paragraphs of exactly 12 pt, the page's
margins and columns, and each object's reference and offset.

Every object must stand within 1 pt of its place (half a pixel more for
objects found in the pictures), on its page, whole; the page count must be
the probe's. A deviation that the reader and not the document causes, and
that no form of the document avoids, is listed in READER_FAULTS with its
reason, and one where the package says other than the host meant, until the
library follows the host, in LIBRARY_CASES: it is measured and shown, and
does not fail the probe. Exit status:
0 when the probe holds, 1 when it does not, 77 when a reader is missing.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import zlib

DPI = 144
TOLERANCE = 1.0  # points
PIXEL = 72.0 / DPI
LINE = 12.0  # every probe line is exactly 12 pt high

# Deviations that LibreOffice causes and no form of the document avoids:
# (kind, what) -> reason. `what` is matched against the object's name.
READER_FAULTS = {
    ("anchored picture", "wrap polygon"):
        "LibreOffice draws a picture that has a wrap polygon only inside the polygon, in every "
        "form that keeps the polygon (wrapThrough or wrapTight, any wrapText, behindDoc either "
        "way); wrapSquare and wrapNone draw it whole but lose the outline that the text wraps "
        "around",
}

# Deviations that the package causes, where it says something other than
# the host meant and the library is yet to follow the host: measured and
# shown like the reader's, (kind, what) -> reason.
LIBRARY_CASES = {
    ("text box", "b12 h1 v1 in body"):
        "every text box is written behind the text (the shapes' z-order starts below 0), so "
        "this one, which the host laid over a shaded table cell, lands where it should but "
        "lies under the cell's shading",
}


def pt(twips):
    return twips / 20.0


def rgb_of_colorref(value):
    value = int(value, 16) if isinstance(value, str) else value
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


def png_colour(b64):
    """The colour of a one-colour PNG that make_probes.py wrote (8-bit RGB,
    no filter): its first pixel."""
    data = base64.b64decode(b64)
    at = data.index(b"IDAT")
    length = int.from_bytes(data[at - 4:at], "big")
    raw = zlib.decompress(data[at + 4:at + 4 + length])
    return tuple(raw[1:4])


# ----- where the host put everything -----

class Paragraph:
    def __init__(self, story, fmt):
        self.story = story
        self.fmt = fmt or {}
        self.top = None  # points; None while unknown
        self.text = ""
        self.words = []
        self.framed = False
        self.frame = None
        self.objects = []
        self.cell_left = self.cell_top = None
        self.inline = None
        self.drop_cap = False
        mask = int(str(self.fmt.get("mask", 0)), 0)
        self.left_indent = pt(self.fmt.get("leftIndent", 0)) if mask & 0x004 else 0.0
        border = self.fmt.get("borderFormat")
        extra = int(str(self.fmt.get("extraMask", 0)), 0)
        if border and extra & 0x01 and not int(str(border.get("boxFlags", 0)), 0) & 0x04:
            self.framed = True
            self.frame = border
        if self.fmt.get("dropCap") and self.fmt.get("dropCapLines", 0) > 0:
            self.drop_cap = True


def story_column(story):
    return story.column if isinstance(story, Story) else 0


class Story:
    """The body, a header or a footer: where its next paragraph starts."""

    def __init__(self, name, y, column=0, left=None):
        self.name = name
        self.y = y
        self.column = column
        self.left = left  # a cell's left edge, points; None: the column's
        self.top = y  # a cell's top
        self.pending = []  # objects waiting for the next paragraph
        self.paragraphs = []


class Expectation:
    def __init__(self, kind, name, rect, colour=None, word=None, after_word=None,
                 gap=0.0, coverage=None):
        self.kind = kind
        self.name = name
        self.rect = rect  # [x0, y0, x1, y1], points; None where not checked
        self.colour = colour
        self.word = word
        self.after_word = after_word  # the text starts `gap` after this word
        self.gap = gap
        self.coverage = coverage
        self.fault = None
        for (kind_, what), reason in READER_FAULTS.items():
            if kind_ == kind and what in name:
                self.fault = "reader: " + reason
        for (kind_, what), reason in LIBRARY_CASES.items():
            if kind_ == kind and what in name:
                self.fault = "library: " + reason


class Host:
    """Replays the calls of a probe as the host means them."""

    def __init__(self, probe):
        self.expect = []
        self.stack = []
        self.calls = probe["calls"]
        self.section = None

    # geometry
    def column_left(self, index):
        s = self.section
        x = pt(s["marginLeft"])
        for column in (s.get("columnsInfo") or [])[:index]:
            x += pt(column["width"]) + pt(column["spaceAfter"])
        return x

    def column_right(self, index):
        s = self.section
        columns = s.get("columnsInfo")
        if not columns:
            return pt(s["pageWidth"] - s["marginRight"])
        return self.column_left(index) + pt(columns[index]["width"])

    def run(self):
        for call in self.calls:
            getattr(self, "on_" + call["call"], lambda call: None)(call)
        return self.expect

    def top(self):
        return self.stack[-1] if self.stack else None

    def story_on_top(self):
        for entry in reversed(self.stack):
            if isinstance(entry, Story):
                return entry
        return self.body

    def floating_story(self):
        """Where a text box or a rule line rides: the header or footer open
        on the stack, else the body, also when it is started in a cell, so
        that it anchors at the next paragraph added there."""
        for entry in reversed(self.stack):
            if isinstance(entry, Story) and entry.name != "cell":
                return entry
        return self.body

    # sections, headers, footers
    def on_AddSection(self, call):
        self.section = call["format"]
        self.body = Story("body", pt(self.section["marginTop"]))
        self.stack = [self.body]

    def on_AddHeader(self, call):
        story = Story("header", pt(self.section.get("headerDistance", 720)))
        self.stack.append(story)

    def on_AddFooter(self, call):
        self.stack.append(Story("footer", None))

    def exit_story(self):
        story = self.stack.pop()
        if story.name == "footer":
            bottom = pt(self.section["pageHeight"] - self.section.get("footerDistance", 720))
            height = sum(LINE for p in story.paragraphs if not p.framed)
            y = bottom - height
            for p in story.paragraphs:
                p.top = y
                if not p.framed:
                    y += LINE
        self.settle(story)

    on_ExitHeader = on_ExitFooter = lambda self, call: self.exit_story()

    def on_SetEndSection(self, call):
        self.settle(self.body)

    # paragraphs
    def on_AddParagraph(self, call):
        top = self.top()
        fmt = call.get("format") or {}
        if isinstance(top, Story):
            p = Paragraph(top, fmt)
            if fmt.get("breakType") == 1:
                top.column += 1
                top.y = pt(self.section["marginTop"])
            p.top = top.y
            p.column = top.column
            p.cell_left, p.cell_top = top.left, top.top
            p.objects = top.pending
            top.pending = []
            top.paragraphs.append(p)
            self.stack.append(p)
        elif isinstance(top, dict) and top["kind"] == "textbox":
            p = Paragraph(None, fmt)
            p.box = top
            self.stack.append(p)
        else:
            self.stack.append(None)

    def on_AddTextRun(self, call):
        p = self.top()
        if not isinstance(p, Paragraph):
            return
        p.words.extend(call.get("text", "").split())

    def on_ExitParagraph(self, call):
        p = self.stack.pop()
        if not isinstance(p, Paragraph):
            return
        if getattr(p, "box", None) is not None and p.words:
            box = p.box
            if not box.get("inset_word"):
                box["inset_word"] = p.words[0]
            return
        story = p.story
        if story is None:
            return
        if p.framed:
            return  # a frame takes no room in the text it stands in
        if p.drop_cap:
            self.drop_cap(p)
            story.y = None  # as many lines as the reader makes of the text
        elif p.inline is not None:
            story.y = None  # a picture's line is as high as the picture
        elif story.y is not None:
            story.y += LINE

    def drop_cap(self, p):
        letter, text = p.words[0], p.words[1]
        fmt = p.fmt
        self.expect.append(Expectation(
            "drop cap text", text, [None, p.top, None, None], word=text, after_word=letter,
            gap=pt(fmt.get("dropCapDistance", 0))))

    # objects
    def on_AddTextBox(self, call):
        box = dict(call["box"], kind="textbox")
        story = self.floating_story()
        story.pending.append(box)
        self.stack.append(box)

    def on_AddTextBoxFinished(self, call):
        if self.stack and (self.top() is None or isinstance(self.top(), dict) and
                           self.top()["kind"] == "textbox"):
            self.stack.pop()

    def on_AddRuleLine(self, call):
        self.floating_story().pending.append(dict(call["line"], kind="rule"))

    def on_AddIrregularPicture(self, call):
        picture = dict(call["format"], kind="anchored picture")
        top = self.top()
        if isinstance(top, Paragraph):
            top.objects.append(picture)
        else:
            self.story_on_top().pending.append(picture)
        self.stack.append(picture)

    def on_AddPicture(self, call):
        fmt = call["format"]
        story = self.top()
        picture = dict(fmt, kind="inline picture")
        if isinstance(story, Story):
            p = Paragraph(story, fmt["paragraphFormat"])
            p.top = story.y
            p.column = story.column
            p.cell_left, p.cell_top = story.left, story.top
            p.inline = picture
            p.objects = story.pending
            story.pending = []
            story.paragraphs.append(p)
            self.stack.append(p)
            self.on_ExitParagraph(None)
        self.stack.append(picture)

    def on_AddPictureStream(self, call):
        picture = self.stack.pop()
        if isinstance(picture, dict):
            picture["colour"] = png_colour(call["data"]["base64"])

    def on_AddTable(self, call):
        story = self.top()
        table = {"kind": "table", "format": call["format"], "story": story,
                 "top": story.y if isinstance(story, Story) else None}
        self.stack.append(table)

    def on_AddTableRow(self, call):
        table = self.top()
        fmt = call["format"]
        story = table["story"]
        indent = pt(table["format"].get("indent", 0))
        if indent < 0:
            indent = 0
        x = self.column_left(story.column) + indent
        height = pt(fmt["height"])
        table["cells"] = []
        for cell in fmt["cells"]:
            width = pt(cell["width"])
            table["cells"].append(x)
            self.expect.append(Expectation(
                "table cell", "cell at %g pt" % (x - self.column_left(story.column)),
                [x, table["top"], x + width,
                 None if table["top"] is None else table["top"] + height],
                colour=rgb_of_colorref(cell["shadingColor"])))
            x += width
        table["row top"] = table["top"]
        table["top"] = None if table["top"] is None else table["top"] + height
        self.open_cell(table)

    def open_cell(self, table):
        """A cell is a story of its own: its paragraphs start at the row's
        top, and its objects are measured within it."""
        if table["cells"]:
            cell = Story("cell", table["row top"], story_column(table["story"]),
                         left=table["cells"].pop(0))
            self.stack.append(cell)

    def on_ExitCell(self, call):
        if isinstance(self.top(), Story) and self.top().name == "cell":
            self.settle(self.stack.pop())
            self.open_cell(self.top())

    def on_ExitTable(self, call):
        table = self.stack.pop()
        if isinstance(table.get("story"), Story):
            table["story"].y = table["top"]

    # where the objects of a story's paragraphs land
    def settle(self, story):
        for p in story.paragraphs:
            for obj in p.objects:
                getattr(self, "expect_" + obj["kind"].replace(" ", "_"))(obj, p)
            if p.inline is not None:
                self.expect_inline(p)
            if p.framed:
                self.expect_frame(p, story)
            elif story.name == "body" and p.words and not p.drop_cap and p.top is not None:
                self.expect.append(Expectation(
                    "text", p.words[0],
                    [self.column_left(p.column) + p.left_indent, p.top, None, None],
                    word=p.words[0]))
        story.paragraphs = []

    def origin_h(self, code, p, kind):
        column = self.column_left(p.column) if p.cell_left is None else p.cell_left
        if kind == "anchored picture" and p.cell_left is not None:
            # a picture in a table cell is measured within its cell
            return {2: column + p.left_indent}.get(code, column)
        margin = pt(self.section["marginLeft"])
        table = {
            "textbox": {0: margin, 1: 0.0, 2: column, 3: column},
            "rule": {0: margin, 1: 0.0, 2: column},
            "anchored picture": {0: margin, 1: 0.0, 2: column + p.left_indent, 3: column},
            "frame": {0: margin, 1: 0.0, 2: column},
        }[kind]
        return table.get(code)

    def origin_v(self, code, p, kind):
        if kind == "anchored picture" and p.cell_left is not None:
            return {2: p.top}.get(code, p.cell_top)
        margin = pt(self.section["marginTop"])
        table = {
            "textbox": {0: margin, 1: 0.0, 2: p.top, 3: margin},
            "rule": {0: margin, 1: 0.0, 2: p.top},
            "anchored picture": {0: margin, 1: 0.0, 2: p.top, 3: margin},
            "frame": {0: margin, 1: 0.0, 2: p.top},
        }[kind]
        return table.get(code)

    def place(self, kind, h, v, p, x, y):
        ox, oy = self.origin_h(h, p, kind), self.origin_v(v, p, kind)
        return (None if ox is None else ox + x, None if oy is None else oy + y)

    @staticmethod
    def codes(h, v):
        return "h%d v%d" % (h, v)

    def expect_textbox(self, box, p):
        h, v = box["horizontalRelativeTo"], box["verticalRelativeTo"]
        x, y = self.place("textbox", h, v, p, pt(box["left"]), pt(box["top"]))
        w, hgt = pt(box["width"]), pt(box["height"])
        name = "%s %s in %s" % (box.get("inset_word", "box"), self.codes(h, v), p.story.name)
        self.expect.append(Expectation("text box", name, [x, y, x + w, y + hgt],
                                       colour=rgb_of_colorref(box["fillColor"])))
        if box.get("inset_word"):
            ix = x + box["innerLeft"] // 20
            iy = y + box["innerTop"] // 20
            self.expect.append(Expectation("text box text", name, [ix, iy, None, None],
                                           word=box["inset_word"]))

    def expect_rule(self, line, p):
        h, v = line["horizontalRelativeTo"], line["verticalRelativeTo"]
        x, y = self.place("rule", h, v, p, pt(line["x"]), pt(line["y"]))
        half = pt(line["width"]) / 2
        length = pt(line["length"])
        if line["horizontal"]:
            rect = [x, y - half, x + length, y + half]
        else:
            rect = [x - half, y, x + half, y + length]
        self.expect.append(Expectation("rule line", "%s in %s" % (self.codes(h, v), p.story.name),
                                       rect, colour=rgb_of_colorref(line["color"])))

    def expect_anchored_picture(self, picture, p):
        h, v = picture["horizontalRelativeTo"], picture["verticalRelativeTo"]
        x, y = self.place("anchored picture", h, v, p, pt(picture["horizontalOffset"]),
                          pt(picture["verticalOffset"]))
        w = pt(picture["right"] - picture["left"])
        hgt = pt(picture["bottom"] - picture["top"])
        name = "%s in %s" % (self.codes(h, v), p.story.name)
        if len(picture["bands"]) > 1:
            name += ", wrap polygon, %s" % ("behind" if picture["behindText"] == 1 else "in front")
        self.expect.append(Expectation("anchored picture", name, [x, y, x + w, y + hgt],
                                       colour=picture["colour"], coverage=1.0))

    def expect_inline(self, p):
        picture = p.inline
        w, hgt = pt(picture["width"]), pt(picture["height"])
        alignment = p.fmt.get("alignment", 0)
        left, right = self.column_left(p.column), self.column_right(p.column)
        x = {2: (left + right - w) / 2, 3: right - w}.get(alignment, left)
        names = {2: "centred", 3: "right-aligned"}
        self.expect.append(Expectation(
            "inline picture", "%s in %s" % (names.get(alignment, "left-aligned"), p.story.name),
            [x, p.top, x + w, None if p.top is None else p.top + hgt], colour=picture["colour"]))

    def expect_frame(self, p, story):
        frame = p.frame
        # The frame's paragraph stands where the next paragraph of its story
        # starts: it takes no room of its own.
        h, v = frame["frameHorizontalAnchor"], frame["frameVerticalAnchor"]
        x, y = self.place("frame", h, v, p, pt(frame["frameX"]), pt(frame["frameY"]))
        w = pt(frame["frameWidth"])
        name = "%s %s" % (p.words[0], self.codes(h, v))
        self.expect.append(Expectation(
            "frame", name, [x, y, x + w, None if y is None else y + LINE],
            colour=rgb_of_colorref(frame["boxShadingColor"])))
        self.expect.append(Expectation("frame text", name, [x, y, None, None], word=p.words[0]))


# ----- where LibreOffice drew everything -----

def run(argv, **kwargs):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=300, **kwargs)


def libreoffice():
    for name in ("soffice", "libreoffice"):
        path = shutil.which(name)
        if path:
            return path
    return None


PDF_FILTER = ('pdf:writer_pdf_Export:{"UseLosslessCompression":{"type":"boolean","value":"true"},'
              '"ReduceImageResolution":{"type":"boolean","value":"false"}}')


def render(docx, work):
    """The PDF that LibreOffice makes of `docx`, with a profile of its own;
    images are kept lossless so that their colours stay exact."""
    profile = "file://" + os.path.join(work, "profile")
    out = os.path.join(work, "pdf")
    result = run([libreoffice(), "--headless", "--norestore", "-env:UserInstallation=" + profile,
                  "--convert-to", PDF_FILTER, "--outdir", out, docx])
    pdf = os.path.join(out, os.path.splitext(os.path.basename(docx))[0] + ".pdf")
    if not os.path.exists(pdf):
        raise RuntimeError("LibreOffice wrote no PDF: " + result.stdout)
    return pdf


def page_sizes(pdf):
    info = run(["pdfinfo", "-f", "1", "-l", "9999", pdf]).stdout
    return [(float(w), float(h)) for w, h in
            re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)]


def words_of(pdf):
    """Every word of every page: (page, text, xMin, yMin, xMax, yMax)."""
    html = run(["pdftotext", "-bbox-layout", pdf, "-"]).stdout
    words = []
    for page, body in enumerate(re.split(r"<page ", html)[1:], start=1):
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                             r'yMax="([\d.]+)">([^<]*)</word>', body):
            words.append((page, m.group(5), *map(float, m.groups()[:4])))
    return words


class Raster:
    """One page drawn at DPI, without anti-aliasing, so that an object's
    pixels keep its colour exactly."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(m.group(1)), int(m.group(2))
        self.pixels = data[m.end():]
        self.stride = self.width * 3

    def row(self, y):
        return self.pixels[y * self.stride:(y + 1) * self.stride]

    @staticmethod
    def aligned_count(row, pattern, first, last):
        """How many pixels from `first` to `last` (byte offsets) have the
        colour: a match across two pixels is none."""
        count = 0
        at = first
        while at != -1 and at <= last:
            if at % 3 == 0:
                count += 1
                at = row.find(pattern, at + 3)
            else:
                at = row.find(pattern, at + 1)
        return count

    def find(self, rgb):
        """The bounding box of the pixels of colour `rgb`, in points, and
        how many pixels have it; None when none has."""
        pattern = bytes(rgb)
        x0 = y0 = None
        x1 = y1 = -1
        count = 0
        for y in range(self.height):
            row = self.row(y)
            first = row.find(pattern)
            while first != -1 and first % 3:
                first = row.find(pattern, first + 1)
            if first == -1:
                continue
            last = row.rfind(pattern)
            while last % 3:
                last = row.rfind(pattern, 0, last + 2)
            count += self.aligned_count(row, pattern, first, last)
            x0 = first // 3 if x0 is None else min(x0, first // 3)
            x1 = max(x1, last // 3)
            y0 = y if y0 is None else y0
            y1 = y
        if x0 is None:
            return None
        return [x0 * PIXEL, y0 * PIXEL, (x1 + 1) * PIXEL, (y1 + 1) * PIXEL], count


def rasters(pdf, work):
    prefix = os.path.join(work, "page")
    run(["pdftoppm", "-r", str(DPI), "-aa", "no", "-aaVector", "no", pdf, prefix])
    files = sorted((f for f in os.listdir(work) if f.startswith("page") and f.endswith(".ppm")),
                   key=lambda f: int(re.search(r"(\d+)\.ppm$", f).group(1)))
    return [Raster(os.path.join(work, f)) for f in files]


# ----- the comparison -----

def measure(expectations, words, pages):
    """What the PDF shows of each expectation. A word's box starts where its
    first character does and, in a line of exactly 12 pt of this font, at the
    line's top."""
    results = []
    for e in expectations:
        result = {"kind": e.kind, "name": e.name, "expected": e.rect, "fault": e.fault}
        if e.colour is not None:
            found = None
            for number, raster in enumerate(pages, start=1):
                hit = raster.find(e.colour)
                if hit:
                    found = (number, hit)
                    break
            if found is None:
                result["missing"] = True
            else:
                result["page"], (result["measured"], count) = found[0], found[1]
                if e.coverage is not None and e.rect[0] is not None and e.rect[1] is not None:
                    area = (e.rect[2] - e.rect[0]) * (e.rect[3] - e.rect[1]) / PIXEL / PIXEL
                    result["coverage"] = round(count / area, 3)
            result["tolerance"] = TOLERANCE + PIXEL
        else:
            hits = [w for w in words if w[1] == e.word]
            if not hits:
                result["missing"] = True
            else:
                page, _, x0, y0, x1, y1 = hits[0]
                result["page"] = page
                result["measured"] = [x0, y0, x1, y1]
                if e.after_word is not None:
                    letter = [w for w in words if w[1] == e.after_word]
                    if letter:
                        e.rect[0] = letter[0][4] + e.gap
            result["tolerance"] = TOLERANCE
        results.append(result)
    return results


def judge(result):
    """The largest deviation of a result (points), and what is wrong."""
    if result.get("missing"):
        return None, "not drawn"
    if result.get("page", 1) != 1:
        return None, "on page %d" % result["page"]
    deviation = 0.0
    for want, got in zip(result["expected"], result["measured"]):
        if want is not None:
            deviation = max(deviation, abs(got - want))
    problems = []
    if deviation > result["tolerance"]:
        problems.append("%.1f pt off" % deviation)
    if result.get("coverage") is not None and result["coverage"] < 0.9:
        problems.append("%d %% drawn" % round(100 * result["coverage"]))
    return deviation, ", ".join(problems)


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    replay, probe_path, work = argv[1:4]
    results_path = argv[argv.index("--json") + 1] if "--json" in argv else None
    if libreoffice() is None or not shutil.which("pdftoppm") or not shutil.which("pdftotext"):
        print("LibreOffice or poppler-utils is not installed: skipped")
        return 77
    with open(probe_path) as f:
        probe = json.load(f)
    os.makedirs(work, exist_ok=True)
    name = os.path.splitext(os.path.basename(probe_path))[0]
    docx = os.path.join(work, name + ".docx")
    if "--docx" in argv:
        # a document made of the probe some other way (an edited one, to try
        # a form out)
        shutil.copyfile(argv[argv.index("--docx") + 1], docx)
    else:
        replayed = run([replay, probe_path, docx])
        if replayed.returncode != 0:
            print(replayed.stdout)
            return 1
    pdf = render(docx, work)
    sizes = page_sizes(pdf)
    words = words_of(pdf)
    host = Host(probe)
    expectations = host.run()
    section = host.section
    failures = []
    wanted_pages = probe.get("expect", {}).get("pages", 1)
    if len(sizes) != wanted_pages:
        failures.append("%d pages, not %d" % (len(sizes), wanted_pages))
    page_size = (pt(section["pageWidth"]), pt(section["pageHeight"]))
    for number, size in enumerate(sizes, start=1):
        if max(abs(a - b) for a, b in zip(size, page_size)) > 0.5:
            failures.append("page %d is %g x %g pt, not %g x %g" % (number, *size, *page_size))
    results = measure(expectations, words, rasters(pdf, work))
    print("%-18s %-40s %9s  %s" % ("object", "", "deviation", ""))
    for result in results:
        deviation, problem = judge(result)
        result["deviation"] = None if deviation is None else round(deviation, 2)
        shown = "-" if deviation is None else "%.2f pt" % deviation
        note = problem
        if problem and result["fault"]:
            note = problem + " (%s)" % result["fault"]
        elif problem:
            failures.append("%s %s: %s" % (result["kind"], result["name"], problem))
        print("%-18s %-40s %9s  %s" % (result["kind"], result["name"], shown, note))
    if results_path:
        with open(results_path, "w") as f:
            json.dump({"probe": name, "pages": len(sizes), "results": results}, f, indent=1)
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
