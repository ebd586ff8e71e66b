// SPDX-License-Identifier: MIT
// The real readers that the end-to-end checks open documents with:
// LibreOffice (text and PDF export), poppler's pdfinfo and pdftotext,
// python-docx, pandoc (docx to its JSON), mammoth (docx to HTML) and
// docx-preview (docx to a page in a headless Chromium). A reader that is not
// installed gives no program, and the check that needs it is skipped.
#ifndef WMLWRITER_TESTS_E2E_READERS_H_
#define WMLWRITER_TESTS_E2E_READERS_H_

#include <optional>
#include <string>
#include <vector>

// What a reader made of a document: its text, or why it failed.
struct Reading {
  bool ok = false;
  std::string text;                   // what it read
  std::string failure;                // the reader's own message when not ok
  std::string notes = std::string();  // what a reader that writes a file said besides
};

// The whole content of the file at `path` (empty when it cannot be read).
std::string FileBytes(const std::string& path);

std::optional<std::string> LibreOfficeProgram();
// Converts `docx` with LibreOffice into `extension` ("pdf", "txt") using
// `filter` (empty for the default), in `workDirectory`, with a private user
// profile there; gives the converted file's bytes.
Reading ConvertWithLibreOffice(const std::string& docx, const std::string& extension,
                               const std::string& filter, const std::string& workDirectory);

// The page count that pdfinfo reads, or the failure.
Reading PdfPageCount(const std::string& pdf);
Reading PdfText(const std::string& pdf);
// The text of page `page` (from 1) alone.
Reading PdfPageText(const std::string& pdf, int page);

// A Python interpreter that can import docx.
std::optional<std::string> PythonWithDocx();
// The JSON that read_docx.py prints for `docx`.
Reading ReadWithPythonDocx(const std::string& python, const std::string& docx);

std::optional<std::string> PandocProgram();
// The JSON that pandoc makes of `docx`, with pandoc's warnings as notes.
Reading ReadWithPandoc(const std::string& docx, const std::string& workDirectory);
// The text of pandoc's JSON: its words and spaces, a line per block.
std::string PandocText(const std::string& json);

// mammoth's command, installed with npm into the build folder (see
// scripts/test.sh), else one in PATH.
std::optional<std::string> MammothProgram();
// The HTML that mammoth makes of `docx`, with mammoth's messages as notes.
Reading ReadWithMammoth(const std::string& docx, const std::string& workDirectory);
// The text of HTML: its tags made white space, the entities mammoth
// writes decoded.
std::string HtmlText(const std::string& html);

// What docx-preview needs: Node.js, the npm packages docx-preview and
// puppeteer-core (installed with npm into the build folder, see
// scripts/test.sh) and Chromium, the one named by WMLWRITER_CHROMIUM or else
// the one in PATH.
struct DocxPreview {
  std::string node;
  std::string modules;  // the node_modules folder
  std::string browser;
};
// The reader, or nothing and in `missing` what it lacks.
std::optional<DocxPreview> DocxPreviewReader(std::string* missing);
// The JSON that read_docx_preview.js prints for `docx`: the rendered text,
// the text of each page, the texts drawn vertically, the page's errors and
// warnings. With WMLWRITER_E2E_SCREENSHOTS set to a folder, a screenshot of
// the page is left there as NAME.docx-preview.png.
Reading ReadWithDocxPreview(const DocxPreview& reader, const std::string& docx,
                            const std::string& workDirectory);

// The lines of a reader's notes that are not a note that it leaves a kind
// of content out (VML shapes, BMP pictures): those are warnings about the
// document.
std::vector<std::string> UnexpectedNotes(const std::string& notes);

// The text with every run of white space (no-break spaces included) made
// one space, so that line and column breaks do not hide a text.
std::string NormalizedText(const std::string& text);
// The `expected` texts that the normalized `text` does not contain.
std::vector<std::string> MissingTexts(const std::string& text,
                                      const std::vector<std::string>& expected);

#endif  // WMLWRITER_TESTS_E2E_READERS_H_
