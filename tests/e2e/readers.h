// The real readers that the end-to-end checks open documents with:
// LibreOffice (text and PDF export), poppler's pdfinfo and pdftotext, and
// python-docx. A reader that is not installed gives no program, and the
// check that needs it is skipped.
#ifndef WMLWRITER_TESTS_E2E_READERS_H_
#define WMLWRITER_TESTS_E2E_READERS_H_

#include <optional>
#include <string>
#include <vector>

// What a reader made of a document: its text, or why it failed.
struct Reading {
  bool ok = false;
  std::string text;     // what it read
  std::string failure;  // the reader's own message when not ok
};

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

// The text with every run of white space (no-break spaces included) made
// one space, so that line and column breaks do not hide a text.
std::string NormalizedText(const std::string& text);
// The `expected` texts that the normalized `text` does not contain.
std::vector<std::string> MissingTexts(const std::string& text,
                                      const std::vector<std::string>& expected);

#endif  // WMLWRITER_TESTS_E2E_READERS_H_
