// The exports as a host sees them: every failure arrives as the thrown
// MAVERR 0x8004DA14.
#include <gtest/gtest.h>
#include <wmlwriter/wmlwriter.h>

namespace {

template <typename Call>
void ExpectMaverr(Call call, const char* what) {
  try {
    call();
    ADD_FAILURE() << what << " returned";
  } catch (MAVERR error) {
    EXPECT_EQ(error, MAVERR_FAILED) << what;
  } catch (...) {
    ADD_FAILURE() << what << " threw something that is not a MAVERR";
  }
}

TEST(ExportFrame, GenerateWithoutADocumentThrowsMaverr) {
  ExpectMaverr([] { GenerateOOXMLDocument(); }, "GenerateOOXMLDocument");
}

}  // namespace
