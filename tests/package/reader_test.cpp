// SPDX-License-Identifier: MIT
// A real reader opens a generated document: LibreOffice, when the machine
// has it, converts the package to text, and the text is there. Run it alone
// with `ctest -R RealReader`.
#include <gtest/gtest.h>
#include <wmlhost/control.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "api/builder_state.h"
#include "elements/paragraph.h"
#include "elements/run.h"
#include "support/temp_dir.h"

namespace {

// The shell's command -v exits with 0 when it finds the program, and its output is discarded.
bool HasSoffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

TEST(RealReader, LibreOfficeReadsTheTextOfAGeneratedDocument) {
  if (!HasSoffice()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  wmlhost::Reset();
  TempDir dir;
  std::string path = dir.path() + "/reader.docx";
  // Registering the path makes the package land on disk as a real file, which the external program
  // needs.
  wmlhost::AddStreamFile(path);
  std::u16string path16(path.begin(), path.end());
  ASSERT_TRUE(CreateOOXMLDocument(path16.c_str()));
  Section& section = theDocument->body.AppendSection(Section());
  section.isFinalSection = 1;
  auto paragraph = std::make_unique<Paragraph>();
  auto run = std::make_unique<TextRun>();
  run->AddChild(std::make_unique<RunText>("Readers see this & that."));
  paragraph->AddChild(std::move(run));
  section.AppendParagraph(std::move(paragraph));
  ASSERT_TRUE(GenerateOOXMLDocument());

  // Changing into the temporary folder makes reader.txt appear there. HOME and the profile point
  // to the same folder, so the conversion neither depends on the user's own LibreOffice settings
  // nor changes them.
  std::string command = "cd '" + dir.path() + "' && HOME='" + dir.path() +
                        "' soffice -env:UserInstallation=file://" + dir.path() +
                        "/profile --headless --convert-to txt:Text reader.docx >convert.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(dir.File("convert.log")).rdbuf();
  std::ifstream text(dir.File("reader.txt"));
  // An exit status of 0 does not prove that a file was converted, so the output is checked
  // separately and the log is shown if it is absent.
  ASSERT_TRUE(text.good()) << "LibreOffice wrote no text; log: "
                           << std::ifstream(dir.File("convert.log")).rdbuf();
  std::stringstream content;
  content << text.rdbuf();
  // The ampersand must come back as a single character; text escaped twice would read &amp; here.
  EXPECT_NE(content.str().find("Readers see this & that."), std::string::npos) << content.str();
  wmlhost::Reset();
}

}  // namespace
