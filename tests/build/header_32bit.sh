#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The public header compiles on its own, for a 32-bit target (where its
# layout checks pin every record field to the host's offsets) and for the
# native target, with warnings as errors. Beside the header's own checks the
# test unit makes sure that those checks are really active on the 32-bit
# target, that every record is a plain aggregate a host can zero with {},
# and that the 28 exports keep their signatures.
# Usage: header_32bit.sh INCLUDE_DIR
# Exit status 77 (skipped) when g++ cannot compile for a 32-bit target.
set -euo pipefail
if [[ $# -ne 1 || ! -f "$1/wmlwriter/wmlwriter.h" ]]; then
  echo "usage: $0 INCLUDE_DIR (the folder that holds wmlwriter/wmlwriter.h)" >&2
  exit 2
fi
include_dir=$1
cxx=${CXX:-g++}
flags=(-std=c++17 -fsyntax-only -Wall -Wextra -Werror)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The probe needs the 32-bit C++ library headers too, not just the compiler.
printf '#include <cstddef>\n#include <cstdint>\n' >"$work/probe.cpp"
if ! "$cxx" -m32 "${flags[@]}" "$work/probe.cpp" 2>"$work/probe.log"; then
  echo "skipped: no 32-bit g++"
  exit 77
fi

cat >"$work/check.cpp" <<'CPP'
#include <wmlwriter/wmlwriter.h>
#include <wmlwriter/wmlwriter.h>  // a second inclusion is harmless

#include <type_traits>

#if defined(EXPECT_32BIT_LAYOUT) && \
    !(defined(__i386__) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 4))
#error "the header's 32-bit layout checks are not active on this 32-bit target"
#endif

template <typename T>
constexpr bool IsPlainRecord() {
  return std::is_standard_layout_v<T> && std::is_aggregate_v<T> &&
         std::is_trivially_copyable_v<T>;
}
static_assert(IsPlainRecord<_SECTIONFORMAT>());
static_assert(IsPlainRecord<_CHARFORMAT>());
static_assert(IsPlainRecord<_TABSTOP>());
static_assert(IsPlainRecord<_BORDERFORMAT>());
static_assert(IsPlainRecord<_BULLETFORMAT>());
static_assert(IsPlainRecord<_PARAGRAPHFORMAT>());
static_assert(IsPlainRecord<_HYPERLINKFORMAT>());
static_assert(IsPlainRecord<_RANGE>());
static_assert(IsPlainRecord<_TABLEFORMAT>());
static_assert(IsPlainRecord<_TABLECELLFORMAT>());
static_assert(IsPlainRecord<_TABLEROWFORMAT>());
static_assert(IsPlainRecord<_PICTUREFORMAT>());
static_assert(IsPlainRecord<_IRREGULARPICTUREFORMAT>());
static_assert(IsPlainRecord<_BOX>());
static_assert(IsPlainRecord<_RuleLine>());
static_assert(IsPlainRecord<_PAGECOLORFORMAT>());
static_assert(IsPlainRecord<_DOCPROPS>());

// No record holds bytes that are not members, so {} zeroes every byte a
// host passes; on a 64-bit target only records without pointers are free of
// alignment gaps.
static_assert(std::has_unique_object_representations_v<_TABSTOP>);
static_assert(std::has_unique_object_representations_v<_BORDERFORMAT>);
static_assert(std::has_unique_object_representations_v<_TABLECELLFORMAT>);
static_assert(std::has_unique_object_representations_v<_BOX>);
static_assert(std::has_unique_object_representations_v<_RuleLine>);
static_assert(std::has_unique_object_representations_v<_PAGECOLORFORMAT>);
#if defined(EXPECT_32BIT_LAYOUT)
static_assert(std::has_unique_object_representations_v<_SECTIONFORMAT>);
static_assert(std::has_unique_object_representations_v<_CHARFORMAT>);
static_assert(std::has_unique_object_representations_v<_BULLETFORMAT>);
static_assert(std::has_unique_object_representations_v<_PARAGRAPHFORMAT>);
static_assert(std::has_unique_object_representations_v<_HYPERLINKFORMAT>);
static_assert(std::has_unique_object_representations_v<_RANGE>);
static_assert(std::has_unique_object_representations_v<_TABLEFORMAT>);
static_assert(std::has_unique_object_representations_v<_TABLEROWFORMAT>);
static_assert(std::has_unique_object_representations_v<_PICTUREFORMAT>);
static_assert(std::has_unique_object_representations_v<_IRREGULARPICTUREFORMAT>);
static_assert(std::has_unique_object_representations_v<_DOCPROPS>);
#endif

// A host zeroes a record with {} and then fills in what it needs.
constexpr _PARAGRAPHFORMAT kParagraph{};
static_assert(kParagraph.mask == 0 && kParagraph.numberSuffix[9] == 0 &&
              kParagraph.tabStops == nullptr && kParagraph.dropCapDone == 0);
constexpr _BULLETFORMAT kBullet{};
static_assert(kBullet.fontName[255] == 0 && kBullet.charFormat.fontName == nullptr &&
              kBullet.charFormat.hasPanose == 0);

// The element types of the arrays and sub-records.
static_assert(std::is_same_v<decltype(_SECTIONFORMAT::columnsInfo), int32_t*>);
static_assert(std::is_same_v<decltype(_PARAGRAPHFORMAT::tabStops), _TABSTOP*>);
static_assert(std::is_same_v<decltype(_PARAGRAPHFORMAT::numberPrefix), char16_t[4]>);
static_assert(std::is_same_v<decltype(_PARAGRAPHFORMAT::numberSuffix), char16_t[10]>);
static_assert(std::is_same_v<decltype(_BULLETFORMAT::charFormat), _CHARFORMAT>);
static_assert(std::is_same_v<decltype(_RANGE::fieldName), const char*>);
static_assert(std::is_same_v<decltype(_TABLEROWFORMAT::cells), _TABLECELLFORMAT*>);
static_assert(std::is_same_v<decltype(_IRREGULARPICTUREFORMAT::bands), int32_t*>);
static_assert(std::is_same_v<decltype(_DOCPROPS::category), const char16_t*>);

// The error and boundary enumerations are 32-bit.
static_assert(sizeof(MAVERR) == 4 && MAVERR_FAILED == 0x8004DA14u &&
              MAVERR_NO_MEMORY_FILE == 0x8004C201u);
static_assert(sizeof(_LE_WHEREVISIBLE) == 4 && sizeof(_LE_FIELDCODE) == 4 &&
              sizeof(IMF_FORMAT) == 4);

// The 28 exports, by signature.
#define SIGNATURE(name, type) static_assert(std::is_same_v<decltype(&name), type>, #name)
SIGNATURE(CreateOOXMLDocument, bool (*)(const char16_t*));
SIGNATURE(GenerateOOXMLDocument, bool (*)());
SIGNATURE(AddSection, bool (*)(_SECTIONFORMAT*));
SIGNATURE(SetEndSection, void (*)());
SIGNATURE(AddHeader, void (*)(_LE_WHEREVISIBLE));
SIGNATURE(ExitHeader, void (*)());
SIGNATURE(AddFooter, void (*)(_LE_WHEREVISIBLE));
SIGNATURE(ExitFooter, void (*)());
SIGNATURE(SetHeaderEvenOdd, void (*)(bool));
SIGNATURE(SetPageColor, void (*)(_PAGECOLORFORMAT*));
SIGNATURE(AddParagraph, bool (*)(_PARAGRAPHFORMAT*));
SIGNATURE(ExitParagraph, void (*)());
SIGNATURE(AddTextRun, bool (*)(const char16_t*, _CHARFORMAT*, _PARAGRAPHFORMAT*));
SIGNATURE(AddFieldCode, bool (*)(_LE_FIELDCODE, _CHARFORMAT*));
SIGNATURE(AddHyperLink, void (*)(_HYPERLINKFORMAT*));
SIGNATURE(AddFormObjectBegin, bool (*)(_RANGE*));
SIGNATURE(AddFormObjectEnd, bool (*)());
SIGNATURE(AddTable, void (*)(_TABLEFORMAT*));
SIGNATURE(ExitTable, void (*)(long));
SIGNATURE(AddTableRow, void (*)(_TABLEROWFORMAT*));
SIGNATURE(ExitCell, void (*)());
SIGNATURE(AddPicture, void (*)(_PICTUREFORMAT*));
SIGNATURE(AddIrregularPicture, void (*)(_IRREGULARPICTUREFORMAT*));
SIGNATURE(AddPictureStream, void (*)(unsigned char*, unsigned long, IMF_FORMAT));
SIGNATURE(AddTextBox, bool (*)(_BOX*));
SIGNATURE(AddTextBoxFinished, void (*)());
SIGNATURE(AddRuleLine, void (*)(_RuleLine*));
SIGNATURE(AddDocInfo, void (*)(_DOCPROPS*));
CPP

status=0
echo "32-bit:"
if "$cxx" -m32 -DEXPECT_32BIT_LAYOUT "${flags[@]}" -I"$include_dir" "$work/check.cpp"; then
  echo "  ok"
else
  status=1
fi
echo "native:"
if "$cxx" "${flags[@]}" -I"$include_dir" "$work/check.cpp"; then
  echo "  ok"
else
  status=1
fi
exit $status
