#include "readers.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "process.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Reading Failed(const std::string& what, const ProcessResult& result) {
  return {false, std::string(), what + " (" + result.Describe() + ")"};
}

}  // namespace

std::optional<std::string> LibreOfficeProgram() {
  if (auto soffice = FindProgram("soffice")) return soffice;
  return FindProgram("libreoffice");
}

Reading ConvertWithLibreOffice(const std::string& docx, const std::string& extension,
                               const std::string& filter, const std::string& workDirectory) {
  const std::optional<std::string> program = LibreOfficeProgram();
  if (!program) return {false, std::string(), "LibreOffice is not installed"};
  const fs::path outDirectory = fs::path(workDirectory) / ("converted-" + extension);
  fs::create_directories(outDirectory);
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
  if (!result.Succeeded() || !fs::exists(converted, error) || fs::file_size(converted, error) == 0)
    return Failed("LibreOffice did not convert " + docx + " to " + extension, result);
  return {true, FileBytes(converted), std::string()};
}

Reading PdfPageCount(const std::string& pdf) {
  const std::optional<std::string> pdfinfo = FindProgram("pdfinfo");
  if (!pdfinfo) return {false, std::string(), "pdfinfo is not installed"};
  const ProcessResult result = RunProcess({*pdfinfo, pdf});
  if (!result.Succeeded()) return Failed("pdfinfo cannot read " + pdf, result);
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Pages:", 0) == 0) return {true, NormalizedText(line.substr(6)), std::string()};
  }
  return Failed("pdfinfo gives no page count for " + pdf, result);
}

namespace {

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
  return PdfTextOf(pdf, {"-f", number, "-l", number});
}

std::optional<std::string> PythonWithDocx() {
  // Debian's python3-docx belongs to the system interpreter, which need not
  // be the first python3 in PATH.
  std::vector<std::string> candidates = {"/usr/bin/python3"};
  if (auto python = FindProgram("python3")) candidates.push_back(*python);
  for (const std::string& python : candidates) {
    if (!fs::exists(python)) continue;
    if (RunProcess({python, "-c", "import docx"}).Succeeded()) return python;
  }
  return std::nullopt;
}

Reading ReadWithPythonDocx(const std::string& python, const std::string& docx) {
  const ProcessResult result = RunProcess({python, WMLWRITER_READ_DOCX_SCRIPT, docx});
  if (!result.Succeeded()) return Failed("python-docx cannot read " + docx, result);
  return {true, result.output, std::string()};
}

std::string NormalizedText(const std::string& text) {
  std::string out;
  bool space = true;  // drops leading white space
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    bool isSpace = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    // U+00A0 no-break space, UTF-8 C2 A0
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      isSpace = true;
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
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> MissingTexts(const std::string& text,
                                      const std::vector<std::string>& expected) {
  const std::string haystack = NormalizedText(text);
  std::vector<std::string> missing;
  for (const std::string& needle : expected) {
    if (haystack.find(NormalizedText(needle)) == std::string::npos) missing.push_back(needle);
  }
  return missing;
}
