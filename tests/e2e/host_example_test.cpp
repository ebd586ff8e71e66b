// SPDX-License-Identifier: MIT
// The example host of docs/host-guide.md, built and run as the guide shows:
// its document must hold what the guide says it writes.
#include <gtest/gtest.h>

#include <string>

#include "e2e/process.h"
#include "support/package.h"
#include "support/temp_dir.h"

namespace {

TEST(HostExample, WritesAHeadingAParagraphATableAndAPicture) {
  TempDir dir;
  const std::string target = dir.File("example.docx");
  const ProcessResult result = RunProcess({WMLWRITER_HOST_EXAMPLE, target});
  ASSERT_EQ(result.exitCode, 0) << result.Describe();
  EXPECT_EQ(result.output, "host_example: wrote " + target + "\n");

  const Package package = Package::FromFile(target);
  package.ExpectSound();
  const char* document = "word/document.xml";
  EXPECT_EQ(package.XPathString(document, "string(/w:document/w:body/w:p[1])"),
            "A document from the example host");
  EXPECT_EQ(package.XPathString(document, "string(//w:p[1]//w:rFonts/@w:ascii)"), "Georgia");
  EXPECT_EQ(package.XPathCount(document, "count(//w:tbl/w:tr)"), 2);
  EXPECT_EQ(package.XPathString(document, "string(//w:tbl/w:tr[2]/w:tc[1])"), "word/document.xml");
  EXPECT_EQ(package.XPathCount(document, "count(//w:drawing//a:blip)"), 1);
  EXPECT_TRUE(package.Has("word/media/image1.png"));
}

}  // namespace
