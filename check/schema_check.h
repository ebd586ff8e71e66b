// SPDX-License-Identifier: MIT
// Validation of a package's XML parts against the ECMA-376 transitional
// schema set (its word.xsd entry point), with the forms that the writer
// produces on purpose although the schema does not allow them.
//
// The schema set is loaded once per process, from the folder given to the
// build, and kept to the process's end.
#ifndef WMLWRITER_CHECK_SCHEMA_CHECK_H_
#define WMLWRITER_CHECK_SCHEMA_CHECK_H_

#include <libxml/tree.h>

#include <set>
#include <string>
#include <vector>

namespace package_check {

// Forms that the writer produces on purpose although the schema does not
// allow them. The first six are always allowed; the others only when a
// check names them, because only unusual host input produces them.
enum class Deviation {
  // Always allowed.
  kPageMarginsWithoutGutter,  // w:pgMar without w:gutter
  kFontChildOrder,            // w:font children in the order charset, pitch, family, panose1
  kFontWithoutName,           // w:font without w:name (a font registered under an empty name)
  kTabAlignmentBoth,          // w:tabs/w:tab with w:val "both" (tab alignment code 4)
  kTableJustifyBoth,          // w:tblPr/w:jc with w:val "both" (table alignment code 4)
  kWrapSideNone,              // w10:wrap type "topAndBottom" with side "none" (wrap code 2)
  // Allowed only when asked for.
  kCheckBoxWithoutSize,        // w:checkBox without w:size or w:sizeAuto (a check box with an
                               // unset size)
  kWrapThroughWithoutPolygon,  // wp:wrapThrough without wp:wrapPolygon (an anchored picture
                               // without an outline)
  kNegativeSpaceBefore,        // w:spacing with w:before "-1" (a space before given as -1)
};

// The forms of the second group: what any host input may produce.
std::set<Deviation> UnusualInputDeviations();

// The folder the schema set is read from.
std::string SchemaDirectory();
// Whether that folder exists, so that validation really runs.
bool SchemaFolderPresent();
// The same, with a notice on stderr (once per process) when it does not.
bool SchemaFolderPresentOrNotice();
// Why a present folder gave no schema set; empty when it loaded (or when
// the folder is absent).
const std::string& SchemaLoadError();

// One schema error that is not an allowed deviation.
struct SchemaFault {
  int line;
  std::string path;  // the node's path, as NodePath writes it
  std::string message;
};

// The errors of one part that are not allowed deviations, in the
// validator's order; the always-allowed forms and `alsoAllowed` are
// allowed. Needs a loaded schema set (none when it is not).
// Where an allowed form makes libxml2 skip the rest of an element (the font
// child order, a check box's state without its size), the part is checked
// again with the form made valid in a copy, so nothing behind it goes
// unchecked.
std::vector<SchemaFault> SchemaFaults(xmlDoc* document, const std::set<Deviation>& alsoAllowed);

}  // namespace package_check

#endif  // WMLWRITER_CHECK_SCHEMA_CHECK_H_
