// SPDX-License-Identifier: MIT
#include "readers.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "process.h"

namespace {

namespace fs = std::filesystem;

// Opens documents with outside programs (LibreOffice, the PDF tools, python-docx, pandoc, mammoth,
// docx-preview) and hands back what they read. Each reader finds its program or takes it from the
// caller, runs it through RunProcess and returns a Reading with a success flag, the content, the
// reason for a failure and, for readers that write a file, what the program printed. A missing
// program is an ordinary outcome, told by a failed Reading or an empty optional. The text helpers
// then reduce the different outputs to plain text, so that MissingTexts can look for the same
// expected strings in all of them.
Reading Failed(const std::string& what, const ProcessResult& result) {
  return {false, std::string(), what + " (" + result.Describe() + ")"};
}

}  // namespace

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::optional<std::string> LibreOfficeProgram() {
  if (auto soffice = FindProgram("soffice")) return soffice;
  return FindProgram("libreoffice");
}

Reading ConvertWithLibreOffice(const std::string& docx, const std::string& extension,
                               const std::string& filter, const std::string& workDirectory) {
  const std::optional<std::string> program = LibreOfficeProgram();
  if (!program) return {false, std::string(), "LibreOffice is not installed"};
  // LibreOffice names the result itself, so the path is worked out from the input: report.docx
  // converted to pdf must appear as converted-pdf/report.pdf.
  const fs::path outDirectory = fs::path(workDirectory) / ("converted-" + extension);
  fs::create_directories(outDirectory);
  // A profile of its own keeps the run away from the user's settings and from a LibreOffice that
  // is already open. The file URL needs workDirectory to be an absolute path.
  const std::string profile = "file://" + (fs::path(workDirectory) / "lo-profile").string();
  const std::string target = filter.empty() ? extension : extension + ":" + filter;
  const ProcessResult result =
      RunProcess({*program, "--headless", "--norestore", "--nologo", "--nolockcheck",
                  "-env:UserInstallation=" + profile, "--convert-to", target, "--outdir",
                  outDirectory.string(), docx});
  // LibreOffice reports a document it cannot load on its output, and may
  // still exit with 0: the converted file is the evidence.
  const fs::path converted = outDirectory / (fs::path(docx).stem().string() + "." + extension);
  std::error_code error;
  // The order counts: the size is asked for only once the file is known to exist. An empty file is
  // a failed conversion, and the error_code overloads keep a file system error from throwing.
  if (!result.Succeeded() || !fs::exists(converted, error) || fs::file_size(converted, error) == 0)
    return Failed("LibreOffice did not convert " + docx + " to " + extension, result);
  return {true, FileBytes(converted.string()), std::string()};
}

Reading PdfPageCount(const std::string& pdf) {
  const std::optional<std::string> pdfinfo = FindProgram("pdfinfo");
  if (!pdfinfo) return {false, std::string(), "pdfinfo is not installed"};
  const ProcessResult result = RunProcess({*pdfinfo, pdf});
  if (!result.Succeeded()) return Failed("pdfinfo cannot read " + pdf, result);
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    // rfind with position 0 matches only at the start of the line. "Pages:" is 6 characters, so
    // "Pages:   3" leaves "   3", which NormalizedText trims to "3"; the count stays text.
    if (line.rfind("Pages:", 0) == 0) return {true, NormalizedText(line.substr(6)), std::string()};
  }
  return Failed("pdfinfo gives no page count for " + pdf, result);
}

namespace {

// `pages` holds extra options, not page numbers, and they go before the file name. The final "-"
// makes pdftotext write to standard output, from where RunProcess collects the text.
Reading PdfTextOf(const std::string& pdf, std::vector<std::string> pages) {
  const std::optional<std::string> pdftotext = FindProgram("pdftotext");
  if (!pdftotext) return {false, std::string(), "pdftotext is not installed"};
  std::vector<std::string> argv = {*pdftotext, "-enc", "UTF-8"};
  argv.insert(argv.end(), pages.begin(), pages.end());
  argv.insert(argv.end(), {pdf, "-"});
  const ProcessResult result = RunProcess(argv);
  if (!result.Succeeded()) return Failed("pdftotext cannot read " + pdf, result);
  return {true, result.output, std::string()};
}

}  // namespace

Reading PdfText(const std::string& pdf) { return PdfTextOf(pdf, {}); }

Reading PdfPageText(const std::string& pdf, int page) {
  const std::string number = std::to_string(page);
  // The same number as first and last page limits the output to that page; pdftotext counts pages
  // from 1.
  return PdfTextOf(pdf, {"-f", number, "-l", number});
}

std::optional<std::string> PythonWithDocx() {
  // Debian's python3-docx belongs to the system interpreter, which need not
  // be the first python3 in PATH.
  std::vector<std::string> candidates = {"/usr/bin/python3"};
  if (auto python = FindProgram("python3")) candidates.push_back(*python);
  for (const std::string& python : candidates) {
    if (!fs::exists(python)) continue;
    // Finding an interpreter is not enough: it is chosen only if it can import docx, which costs
    // one process per candidate.
    if (RunProcess({python, "-c", "import docx"}).Succeeded()) return python;
  }
  return std::nullopt;
}

Reading ReadWithPythonDocx(const std::string& python, const std::string& docx) {
  const ProcessResult result = RunProcess({python, WMLWRITER_READ_DOCX_SCRIPT, docx});
  if (!result.Succeeded()) return Failed("python-docx cannot read " + docx, result);
  return {true, result.output, std::string()};
}

std::optional<std::string> PandocProgram() { return FindProgram("pandoc"); }

namespace {

// Runs a reader that writes its result into `output`; what it prints is
// kept as its notes.
Reading ReadIntoFile(const std::vector<std::string>& argv, const fs::path& output,
                     const std::string& what) {
  const ProcessResult result = RunProcess(argv);
  std::error_code error;
  // Both signs are needed, a clean exit and the file. An empty file is accepted here, unlike in
  // ConvertWithLibreOffice.
  if (!result.Succeeded() || !fs::exists(output, error)) return Failed(what, result);
  return {true, FileBytes(output.string()), std::string(), result.output};
}

// Walks pandoc's JSON tree depth first and appends the text in document order. An element has its
// type under "t" and its content under "c". A Para holding Str "a", Space and Str "b" adds "a b"
// and a newline.
void AppendPandocText(const nlohmann::json& value, std::string* text) {
  if (value.is_array()) {
    for (const nlohmann::json& item : value) AppendPandocText(item, text);
    return;
  }
  // Numbers and bare strings stop here, so a Header's level and identifier, which share the "c"
  // array with its text, add nothing.
  if (!value.is_object()) return;
  // The top object carries "blocks" and no "t", so the walk enters the document here and returns
  // at the next check.
  if (value.contains("blocks")) AppendPandocText(value["blocks"], text);
  if (!value.contains("t")) return;
  const std::string type = value["t"].get<std::string>();
  if (type == "Str") {
    *text += value["c"].get<std::string>();
  } else if (type == "Space" || type == "SoftBreak" || type == "LineBreak") {
    *text += ' ';
  } else if (value.contains("c")) {
    AppendPandocText(value["c"], text);
    // The newline comes after the children and keeps the last word of one block from joining the
    // first word of the next.
    if (type == "Para" || type == "Plain" || type == "Header") *text += '\n';
  }
}

}  // namespace

Reading ReadWithPandoc(const std::string& docx, const std::string& workDirectory) {
  const std::optional<std::string> pandoc = PandocProgram();
  if (!pandoc) return {false, std::string(), "pandoc is not installed", std::string()};
  const fs::path json = fs::path(workDirectory) / (fs::path(docx).stem().string() + ".pandoc.json");
  return ReadIntoFile({*pandoc, "--from", "docx", "--to", "json", "--output", json.string(), docx},
                      json, "pandoc cannot read " + docx);
}

std::string PandocText(const std::string& json) {
  std::string text;
  AppendPandocText(nlohmann::json::parse(json), &text);
  return text;
}

std::optional<std::string> MammothProgram() {
  const fs::path installed = WMLWRITER_MAMMOTH;
  std::error_code error;
  if (fs::exists(installed, error)) return installed.string();
  return FindProgram("mammoth");
}

Reading ReadWithMammoth(const std::string& docx, const std::string& workDirectory) {
  const std::optional<std::string> mammoth = MammothProgram();
  if (!mammoth) return {false, std::string(), "mammoth is not installed", std::string()};
  const fs::path html = fs::path(workDirectory) / (fs::path(docx).stem().string() + ".html");
  return ReadIntoFile({*mammoth, docx, html.string()}, html, "mammoth cannot read " + docx);
}

std::string HtmlText(const std::string& html) {
  // The ampersand must be decoded last: "&amp;lt;" then ends as the literal text "&lt;", whereas
  // decoding it first would turn it into "<".
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  // Tags are removed before entities are decoded, otherwise text such as "&lt;ok&gt;" would become
  // a tag and vanish. Each tag leaves a space, so the words of neighbouring cells stay apart.
  std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
  for (const auto& [entity, character] : kEntities) {
    // The search resumes behind the character just written, so "&amp;amp;" gives "&amp;" and is
    // not decoded a second time.
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::strlen(entity), character);
    }
  }
  return text;
}

// Looks for Node.js, then the two modules, then a browser, and stops at the first one that is
// absent. `missing` must point to a string; it is written only when the result is empty.
std::optional<DocxPreview> DocxPreviewReader(std::string* missing) {
  std::optional<std::string> node = FindProgram("node");
  if (!node) node = FindProgram("nodejs");
  if (!node) {
    *missing = "Node.js is not installed";
    return std::nullopt;
  }
  const fs::path modules = WMLWRITER_READER_MODULES;
  std::error_code error;
  for (const char* package : {"docx-preview", "puppeteer-core"}) {
    if (!fs::exists(modules / package / "package.json", error)) {
      *missing = std::string(package) + " is not installed in " + modules.string() +
                 " (scripts/test.sh installs it with npm)";
      return std::nullopt;
    }
  }
  std::optional<std::string> browser;
  const char* setting = std::getenv("WMLWRITER_CHROMIUM");
  if (setting != nullptr && *setting != '\0') {
    // A setting that is not empty is final. If it names no existing file, PATH is not searched, so
    // a mistyped path is reported instead of another browser being used silently.
    if (fs::exists(setting, error)) browser = setting;
  } else {
    browser = FindProgram("chromium");
    if (!browser) browser = FindProgram("chromium-browser");
  }
  if (!browser) {
    *missing = setting != nullptr && *setting != '\0'
                   ? std::string("WMLWRITER_CHROMIUM names no program: ") + setting
                   : "Chromium is not installed (the Debian package chromium; or name one in "
                     "WMLWRITER_CHROMIUM)";
    return std::nullopt;
  }
  return DocxPreview{*node, modules.string(), *browser};
}

Reading ReadWithDocxPreview(const DocxPreview& reader, const std::string& docx,
                            const std::string& workDirectory) {
  const fs::path work = fs::path(workDirectory) / "docx-preview";
  fs::create_directories(work);
  const fs::path json = work / (fs::path(docx).stem().string() + ".json");
  std::vector<std::string> argv = {reader.node,  WMLWRITER_READ_DOCX_PREVIEW_SCRIPT,
                                   "--modules",  reader.modules,
                                   "--browser",  reader.browser,
                                   "--work-dir", work.string(),
                                   "--output",   json.string(),
                                   docx};
  const char* screenshots = std::getenv("WMLWRITER_E2E_SCREENSHOTS");
  // Unset and empty both mean no screenshots. Otherwise report.docx adds report.docx-preview.png
  // to that directory, which is created if needed.
  if (screenshots != nullptr && *screenshots != '\0') {
    fs::create_directories(screenshots);
    argv.insert(argv.end(),
                {"--screenshot",
                 (fs::path(screenshots) / (fs::path(docx).stem().string() + ".docx-preview.png"))
                     .string()});
  }
  return ReadIntoFile(argv, json, "docx-preview cannot render " + docx);
}

std::vector<std::string> UnexpectedNotes(const std::string& notes) {
  // mammoth names each VML element it skips, and warns that browsers may
  // not show a BMP picture.
  static const std::regex kLeftOut(
      R"(^(An unrecognised element was ignored: v:[A-Za-z]+|Image of type image/bmp is unlikely to display in web browsers)$)");
  std::vector<std::string> unexpected;
  std::istringstream lines(notes);
  std::string line;
  while (std::getline(lines, line)) {
    // regex_match must cover the whole line, so a known note with anything added still counts as
    // unexpected. A skipped v:shape is left out, while a skipped w: element is returned.
    if (!line.empty() && !std::regex_match(line, kLeftOut)) unexpected.push_back(line);
  }
  return unexpected;
}

// Turns each run of white space into one space and trims both ends, so that line breaks and
// padding chosen by a reader do not matter. " a\t\n b " becomes "a b".
std::string NormalizedText(const std::string& text) {
  std::string out;
  bool space = true;  // drops leading white space
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    bool isSpace = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    // U+00A0 no-break space, UTF-8 C2 A0
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      isSpace = true;
      // Steps over the second byte, A0, which would otherwise be copied alone and break the UTF-8.
      // C2 followed by another byte, as in C2 A9, is copied unchanged.
      ++i;
    }
    if (isSpace) {
      if (!space) out += ' ';
      space = true;
    } else {
      out += static_cast<char>(c);
      space = false;
    }
  }
  // Runs are already collapsed, so there is at most one space to remove.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Both sides are normalized before the search, but a missing text is returned as the caller wrote
// it. Each search starts from the beginning, so order and repetition are not checked, and a text
// of white space alone is always found.
std::vector<std::string> MissingTexts(const std::string& text,
                                      const std::vector<std::string>& expected) {
  const std::string haystack = NormalizedText(text);
  std::vector<std::string> missing;
  for (const std::string& needle : expected) {
    if (haystack.find(NormalizedText(needle)) == std::string::npos) missing.push_back(needle);
  }
  return missing;
}
