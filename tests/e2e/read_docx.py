#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads a .docx with python-docx and prints, as JSON, the texts it finds:
the body's paragraphs, every table cell (nested tables too), every header and
footer, and the core properties. A document python-docx cannot open ends this
script with its traceback and a non-zero status."""
import json
import sys

import docx
from docx.oxml.ns import qn


def paragraph_text(paragraph):
    # Every w:t below the paragraph, so that runs inside hyperlinks and the
    # paragraphs of text boxes anchored in it count too.
    return "".join(t.text or "" for t in paragraph._p.iter(qn("w:t")))


def table_texts(table):
    for row in table.rows:
        for cell in row.cells:
            for paragraph in cell.paragraphs:
                yield paragraph_text(paragraph)
            for inner in cell.tables:
                yield from table_texts(inner)


def story_texts(story):
    texts = [paragraph_text(p) for p in story.paragraphs]
    for table in story.tables:
        texts.extend(table_texts(table))
    return texts


def main(path):
    document = docx.Document(path)
    result = {
        "body": story_texts(document),
        "headers": [],
        "footers": [],
        "properties": {
            "title": document.core_properties.title,
            "author": document.core_properties.author,
            "subject": document.core_properties.subject,
        },
        "sections": len(document.sections),
    }
    for section in document.sections:
        for header in (section.header, section.first_page_header, section.even_page_header):
            if not header.is_linked_to_previous:
                result["headers"].extend(story_texts(header))
        for footer in (section.footer, section.first_page_footer, section.even_page_footer):
            if not footer.is_linked_to_previous:
                result["footers"].extend(story_texts(footer))
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
