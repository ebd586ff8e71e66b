// SPDX-License-Identifier: MIT
// The exports as a host sees them: every failure arrives as the thrown
// MAVERR 0x8004DA14.
#include "api/host_fixture.h"

namespace {

TEST(ExportFrame, GenerateWithoutADocumentThrowsMaverr) {
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument");
}

}  // namespace
