// SPDX-License-Identifier: MIT
// The fields of the host's records, named once for everything that reads a
// record by its field names: the call trace writes each record as a JSON
// object of these names, and wmlreplay reads such objects back into
// records. Adding a field to a record of wmlwriter.h means adding it here,
// and both follow.
//
// `Fields<R>::Visit(visitor)` names R's fields in declaration order (the
// order in which a trace writes them), one visitor call per field:
//
//   Int(name, member)          int32_t
//   UInt(name, member)         uint32_t: masks and colours
//   Byte(name, member)         uint8_t
//   Bytes(name, member)        uint8_t[N]
//   Unit(name, member)         one UTF-16 unit
//   Text(name, member)         a pointer to a zero-terminated UTF-16 text
//   TextIn(name, member)       char16_t[N], zero-terminated or filling the field
//   NarrowText(name, member, readWhen)   a pointer to zero-terminated bytes
//   Pointer(name, member, readWhen)      a pointer to a nested record
//   Embedded(name, member)               a nested record held in the record
//   RecordArray(name, member, countName, count, readWhen)
//   IntArray(name, member, memberNames, countName, count, readWhen)
//
// An array's length is the record's `count` field. An IntArray with
// `memberNames` holds groups of that many integers one after the other (a
// column's {width, spaceAfter}). `readWhen` says when the library follows
// the pointer (a non-null one): elsewhere the host may leave anything in it.
//
// This folder includes nothing but the public header.
#ifndef WMLWRITER_RECORDS_RECORD_FIELDS_H_
#define WMLWRITER_RECORDS_RECORD_FIELDS_H_

#include <wmlwriter/wmlwriter.h>

#include <cstdint>
#include <initializer_list>

namespace records {

// The condition is a plain function pointer and carries no state: it must be decided from the
// record alone.
template <typename R>
using ReadWhen = bool (*)(const R&);

// For pointers that no flag or count guards. The host must then set the pointer to null whenever
// it has nothing to pass.
template <typename R>
bool Always(const R&) {
  return true;
}

// Declared but not defined, so using a record type that has no specialisation below fails to
// compile instead of passing as a record without fields.
template <typename R>
struct Fields;

// _PARAGRAPHFORMAT::mask and ::extraMask: the library follows the bullet
// record of a list paragraph only, and the border record only when it is
// flagged valid.
constexpr uint32_t kListNumberingValid = 0x080;
// Tested against extraMask, whereas kListNumberingValid is tested against mask. The two words
// number their bits separately, so the constants cannot be exchanged.
constexpr uint32_t kBorderFormatValid = 0x01;

// _RANGE::type: only these two name a form field.
constexpr int32_t kCheckBoxRange = 57;
constexpr int32_t kTextInputRange = 59;

// The four borders of a cell and of a text box, named alike in both.
template <typename R, typename V>
void VisitFourBorders(V& v) {
  // R cannot be deduced from the visitor, so callers name it: VisitFourBorders<R>(v). A record can
  // use this only if it has all twelve members under exactly these names; otherwise the call does
  // not compile.
  v.Int("topBorderStyle", &R::topBorderStyle);
  v.Int("topBorderWidth", &R::topBorderWidth);
  v.UInt("topBorderColor", &R::topBorderColor);
  v.Int("bottomBorderStyle", &R::bottomBorderStyle);
  v.Int("bottomBorderWidth", &R::bottomBorderWidth);
  v.UInt("bottomBorderColor", &R::bottomBorderColor);
  v.Int("leftBorderStyle", &R::leftBorderStyle);
  v.Int("leftBorderWidth", &R::leftBorderWidth);
  v.UInt("leftBorderColor", &R::leftBorderColor);
  v.Int("rightBorderStyle", &R::rightBorderStyle);
  v.Int("rightBorderWidth", &R::rightBorderWidth);
  v.UInt("rightBorderColor", &R::rightBorderColor);
}

// The pattern that the other specialisations follow: kName gives the type's name as text, static
// predicates say when a pointer is followed, and Visit lists the fields. Visit holds no record; it
// hands out pointers to members, which the visitor applies to a record of its own. That lets one
// list serve both reading and writing.
template <>
struct Fields<_SECTIONFORMAT> {
  using R = _SECTIONFORMAT;
  static constexpr const char* kName = "_SECTIONFORMAT";
  // One column has no column record.
  static bool ColumnsRead(const R& r) { return r.columnCount > 1; }
  template <typename V>
  static void Visit(V& v) {
    v.UInt("flags", &R::flags);
    v.Int("pageNumberStart", &R::pageNumberStart);
    v.Int("pageWidth", &R::pageWidth);
    v.Int("pageHeight", &R::pageHeight);
    v.Int("sectionStart", &R::sectionStart);
    v.Int("textFlow", &R::textFlow);
    v.Int("columnCount", &R::columnCount);
    // Two integers for each column: a columnCount of 3 means six integers, width and spaceAfter by
    // turns. With a columnCount of 1, 0 or less the predicate is false and the pointer is not
    // followed.
    v.IntArray("columnsInfo", &R::columnsInfo, {"width", "spaceAfter"}, "columnCount",
               &R::columnCount, ReadWhen<R>(ColumnsRead));
    v.Byte("columnSeparator", &R::columnSeparator);
    v.Int("marginTop", &R::marginTop);
    v.Int("marginBottom", &R::marginBottom);
    v.Int("marginRight", &R::marginRight);
    v.Int("marginLeft", &R::marginLeft);
    v.Int("titlePage", &R::titlePage);
    v.Int("headerDistance", &R::headerDistance);
    v.Int("footerDistance", &R::footerDistance);
  }
};

template <>
struct Fields<_CHARFORMAT> {
  using R = _CHARFORMAT;
  static constexpr const char* kName = "_CHARFORMAT";
  template <typename V>
  static void Visit(V& v) {
    v.UInt("mask", &R::mask);
    v.Int("size", &R::size);
    v.Int("style", &R::style);
    v.Int("underline", &R::underline);
    v.Int("strike", &R::strike);
    v.Int("verticalAlignment", &R::verticalAlignment);
    v.UInt("color", &R::color);
    v.UInt("background", &R::background);
    v.Int("spacing", &R::spacing);
    v.Int("stretch", &R::stretch);
    v.Int("direction", &R::direction);
    // Text takes no readWhen, so nothing in this list ties the pointer to a bit of `mask`.
    v.Text("fontName", &R::fontName);
    v.Int("fontFamily", &R::fontFamily);
    v.UInt("effectsMask", &R::effectsMask);
    v.UInt("effects", &R::effects);
    v.UInt("flags", &R::flags);
    v.UInt("lcid", &R::lcid);
    v.Int("charset", &R::charset);
    v.Int("pitch", &R::pitch);
    v.Int("position", &R::position);
    // The array's length is part of the member's type, so no count field goes with it. Whether the
    // bytes count is told by a separate field, hasPanose, which comes after them.
    v.Bytes("panose", &R::panose);
    v.Byte("hasPanose", &R::hasPanose);
  }
};

// Plain values only. Records of this type are the elements of the tabStops array in
// _PARAGRAPHFORMAT.
template <>
struct Fields<_TABSTOP> {
  using R = _TABSTOP;
  static constexpr const char* kName = "_TABSTOP";
  template <typename V>
  static void Visit(V& v) {
    v.Int("position", &R::position);
    v.Int("alignment", &R::alignment);
    v.Int("leader", &R::leader);
  }
};

template <>
struct Fields<_BORDERFORMAT> {
  using R = _BORDERFORMAT;
  static constexpr const char* kName = "_BORDERFORMAT";
  template <typename V>
  static void Visit(V& v) {
    v.UInt("boxFlags", &R::boxFlags);
    // The sides are listed one by one because the members are called topStyle and not
    // topBorderStyle, so VisitFourBorders does not fit this record.
    v.Int("topStyle", &R::topStyle);
    v.Int("topWidth", &R::topWidth);
    v.UInt("topColor", &R::topColor);
    v.Int("bottomStyle", &R::bottomStyle);
    v.Int("bottomWidth", &R::bottomWidth);
    v.UInt("bottomColor", &R::bottomColor);
    v.Int("leftStyle", &R::leftStyle);
    v.Int("leftWidth", &R::leftWidth);
    v.UInt("leftColor", &R::leftColor);
    v.Int("rightStyle", &R::rightStyle);
    v.Int("rightWidth", &R::rightWidth);
    v.UInt("rightColor", &R::rightColor);
    // The spaces go top, bottom, right, left, while the styles above put left before right. Keep
    // each name beside its own member: all four are int32_t, so a mixed-up pair would compile and
    // exchange two values unnoticed.
    v.Int("topSpace", &R::topSpace);
    v.Int("bottomSpace", &R::bottomSpace);
    v.Int("rightSpace", &R::rightSpace);
    v.Int("leftSpace", &R::leftSpace);
    v.UInt("boxShadingColor", &R::boxShadingColor);
    v.Byte("noShading", &R::noShading);
    v.Int("frameX", &R::frameX);
    v.Int("frameY", &R::frameY);
    v.Int("frameHorizontalAnchor", &R::frameHorizontalAnchor);
    v.Int("frameVerticalAnchor", &R::frameVerticalAnchor);
    v.Int("frameWidth", &R::frameWidth);
    v.Int("frameHeight", &R::frameHeight);
    v.Int("frameVerticalDistance", &R::frameVerticalDistance);
    v.Int("frameHorizontalDistance", &R::frameHorizontalDistance);
  }
};

template <>
struct Fields<_BULLETFORMAT> {
  using R = _BULLETFORMAT;
  static constexpr const char* kName = "_BULLETFORMAT";
  template <typename V>
  static void Visit(V& v) {
    // The characters lie in the record itself and may fill the array without a terminator, so a
    // reader has to stop at the array's size.
    v.TextIn("fontName", &R::fontName);
    v.Unit("bulletChar", &R::bulletChar);
    // Held by value, so it is never null and needs no condition. Its own fields are those of
    // Fields<_CHARFORMAT>.
    v.Embedded("charFormat", &R::charFormat);
  }
};

template <>
struct Fields<_PARAGRAPHFORMAT> {
  using R = _PARAGRAPHFORMAT;
  static constexpr const char* kName = "_PARAGRAPHFORMAT";
  // A count of zero or less means there is no array, whatever the pointer holds.
  static bool TabStopsRead(const R& r) { return r.tabCount > 0; }
  static bool BorderFormatRead(const R& r) { return (r.extraMask & kBorderFormatValid) != 0; }
  // Needs both the flag and a numbering type. A mask of 0x180 with numberingType 1 gives true,
  // since 0x180 & 0x080 is 0x080; the same mask with numberingType 0 gives false, and so does mask
  // 0x100 with any type.
  static bool BulletFormatRead(const R& r) {
    return (r.mask & kListNumberingValid) != 0 && r.numberingType != 0;
  }
  template <typename V>
  static void Visit(V& v) {
    v.UInt("mask", &R::mask);
    v.Int("alignment", &R::alignment);
    v.Int("firstLineIndent", &R::firstLineIndent);
    v.Int("leftIndent", &R::leftIndent);
    v.Int("rightIndent", &R::rightIndent);
    v.Int("spaceBefore", &R::spaceBefore);
    v.Int("spaceAfter", &R::spaceAfter);
    v.Int("lineSpacingRule", &R::lineSpacingRule);
    v.Int("lineSpacing", &R::lineSpacing);
    v.Int("lineSpacingPercent", &R::lineSpacingPercent);
    v.Int("numberingType", &R::numberingType);
    v.TextIn("numberPrefix", &R::numberPrefix);
    v.TextIn("numberSuffix", &R::numberSuffix);
    v.Int("listLevel", &R::listLevel);
    v.Int("numberingStart", &R::numberingStart);
    v.Int("bulletIndent", &R::bulletIndent);
    v.Int("breakType", &R::breakType);
    v.Int("dropCap", &R::dropCap);
    v.Int("dropCapLines", &R::dropCapLines);
    v.Int("dropCapDistance", &R::dropCapDistance);
    v.Int("dropCapFontSize", &R::dropCapFontSize);
    // The array is named before its count. A visitor that fills a record in this order does not
    // have tabCount yet at this point, so it cannot rely on the fields visited so far for the
    // length or the condition.
    v.RecordArray("tabStops", &R::tabStops, "tabCount", &R::tabCount, ReadWhen<R>(TabStopsRead));
    v.Int("tabCount", &R::tabCount);
    v.UInt("extraMask", &R::extraMask);
    // Depends on extraMask alone, which is named just above. The bullet record on the next line
    // depends on mask and numberingType, named much earlier.
    v.Pointer("borderFormat", &R::borderFormat, ReadWhen<R>(BorderFormatRead));
    v.Pointer("bulletFormat", &R::bulletFormat, ReadWhen<R>(BulletFormatRead));
    v.UInt("shadingColor", &R::shadingColor);
    v.Byte("dropCapDone", &R::dropCapDone);
  }
};

template <>
struct Fields<_HYPERLINKFORMAT> {
  using R = _HYPERLINKFORMAT;
  static constexpr const char* kName = "_HYPERLINKFORMAT";
  template <typename V>
  static void Visit(V& v) {
    v.Text("address", &R::address);
    // An integer, unlike the address, which is a pointer to text.
    v.Int("location", &R::location);
  }
};

template <>
struct Fields<_RANGE> {
  using R = _RANGE;
  static constexpr const char* kName = "_RANGE";
  // True for types 57 and 59 only. Type 58 lies between them but gives false, so this must not
  // become a range test.
  static bool FieldNameRead(const R& r) {
    return r.type == kCheckBoxRange || r.type == kTextInputRange;
  }
  template <typename V>
  static void Visit(V& v) {
    v.Int("type", &R::type);
    // Zero-terminated bytes, where the other text pointers in these records lead to UTF-16. For
    // other range types the pointer may hold anything and must not be followed.
    v.NarrowText("fieldName", &R::fieldName, ReadWhen<R>(FieldNameRead));
    v.Int("checkBoxSize", &R::checkBoxSize);
    v.Int("maxLength", &R::maxLength);
  }
};

template <>
struct Fields<_TABLEFORMAT> {
  using R = _TABLEFORMAT;
  static constexpr const char* kName = "_TABLEFORMAT";
  // A table with one column still has its width read, unlike a section, where the column record
  // starts to count at two.
  static bool ColumnWidthsRead(const R& r) { return r.columnCount > 0; }
  template <typename V>
  static void Visit(V& v) {
    v.Int("columnCount", &R::columnCount);
    v.Int("alignment", &R::alignment);
    v.Int("indent", &R::indent);
    // The empty name list marks a flat array with one integer for each column: a columnCount of 3
    // means three integers, where the section's columnsInfo would hold six.
    v.IntArray("columnWidths", &R::columnWidths, {}, "columnCount", &R::columnCount,
               ReadWhen<R>(ColumnWidthsRead));
    v.Int("spaceBefore", &R::spaceBefore);
  }
};

template <>
struct Fields<_TABLECELLFORMAT> {
  using R = _TABLECELLFORMAT;
  static constexpr const char* kName = "_TABLECELLFORMAT";
  template <typename V>
  static void Visit(V& v) {
    v.Int("originRow", &R::originRow);
    v.Int("firstColumn", &R::firstColumn);
    v.Int("lastColumn", &R::lastColumn);
    v.Int("originColumn", &R::originColumn);
    v.Int("width", &R::width);
    v.Int("verticalAlignment", &R::verticalAlignment);
    // Puts the twelve border fields at this place in the order, between verticalAlignment and
    // shadingColor. A change to the helper changes _BOX as well.
    VisitFourBorders<R>(v);
    v.UInt("shadingColor", &R::shadingColor);
    v.Byte("mergeStart", &R::mergeStart);
    v.Byte("mergeContinue", &R::mergeContinue);
    v.Int("textDirection", &R::textDirection);
  }
};

template <>
struct Fields<_TABLEROWFORMAT> {
  using R = _TABLEROWFORMAT;
  static constexpr const char* kName = "_TABLEROWFORMAT";
  // A row with no cells, or a negative count, leaves the pointer unread.
  static bool CellsRead(const R& r) { return r.cellCount > 0; }
  template <typename V>
  static void Visit(V& v) {
    v.Int("rowIndex", &R::rowIndex);
    v.Int("height", &R::height);
    v.Int("cellCount", &R::cellCount);
    // The elements are whole _TABLECELLFORMAT records one after the other, each described by its
    // own Fields specialisation.
    v.RecordArray("cells", &R::cells, "cellCount", &R::cellCount, ReadWhen<R>(CellsRead));
  }
};

template <>
struct Fields<_PICTUREFORMAT> {
  using R = _PICTUREFORMAT;
  static constexpr const char* kName = "_PICTUREFORMAT";
  template <typename V>
  static void Visit(V& v) {
    v.Int("width", &R::width);
    v.Int("height", &R::height);
    // No field of this record says whether the pointer is valid, so any non-null value is
    // followed.
    v.Pointer("paragraphFormat", &R::paragraphFormat, ReadWhen<R>(Always<R>));
  }
};

template <>
struct Fields<_IRREGULARPICTUREFORMAT> {
  using R = _IRREGULARPICTUREFORMAT;
  static constexpr const char* kName = "_IRREGULARPICTUREFORMAT";
  // Without bands the pointer is ignored, and only the plain fields of the record count.
  static bool BandsRead(const R& r) { return r.bandCount > 0; }
  template <typename V>
  static void Visit(V& v) {
    v.Int("horizontalRelativeTo", &R::horizontalRelativeTo);
    v.Int("verticalRelativeTo", &R::verticalRelativeTo);
    v.Int("distanceTop", &R::distanceTop);
    v.Int("distanceBottom", &R::distanceBottom);
    v.Int("distanceRight", &R::distanceRight);
    v.Int("distanceLeft", &R::distanceLeft);
    v.Int("horizontalOffset", &R::horizontalOffset);
    v.Int("verticalOffset", &R::verticalOffset);
    v.Int("left", &R::left);
    v.Int("top", &R::top);
    v.Int("right", &R::right);
    v.Int("bottom", &R::bottom);
    v.Int("bandCount", &R::bandCount);
    // Four integers for each band, so a bandCount of 2 means eight: left, top, right and bottom of
    // the first band, then of the second. These names belong to the band; the record's own left,
    // top, right and bottom are the separate fields above.
    v.IntArray("bands", &R::bands, {"left", "top", "right", "bottom"}, "bandCount", &R::bandCount,
               ReadWhen<R>(BandsRead));
    // Both denominators come before the numerators, and X before Y in each pair.
    v.Int("scaleDenominatorX", &R::scaleDenominatorX);
    v.Int("scaleDenominatorY", &R::scaleDenominatorY);
    v.Int("scaleNumeratorX", &R::scaleNumeratorX);
    v.Int("scaleNumeratorY", &R::scaleNumeratorY);
    v.Byte("behindText", &R::behindText);
  }
};

template <>
struct Fields<_BOX> {
  using R = _BOX;
  static constexpr const char* kName = "_BOX";
  template <typename V>
  static void Visit(V& v) {
    // The same helper as for table cells, so the border fields of both records carry the same
    // names. Here they come first.
    VisitFourBorders<R>(v);
    v.Int("innerTop", &R::innerTop);
    v.Int("innerBottom", &R::innerBottom);
    v.Int("innerRight", &R::innerRight);
    v.Int("innerLeft", &R::innerLeft);
    v.Int("left", &R::left);
    v.Int("top", &R::top);
    v.Int("horizontalRelativeTo", &R::horizontalRelativeTo);
    v.Int("verticalRelativeTo", &R::verticalRelativeTo);
    v.Int("width", &R::width);
    v.Int("height", &R::height);
    v.Int("distanceTop", &R::distanceTop);
    v.Int("distanceBottom", &R::distanceBottom);
    v.Int("distanceRight", &R::distanceRight);
    v.Int("distanceLeft", &R::distanceLeft);
    v.Int("textDirection", &R::textDirection);
    v.Int("wrapType", &R::wrapType);
    v.UInt("fillColor", &R::fillColor);
    v.UInt("lineColor", &R::lineColor);
    v.Byte("bordersAsParagraph", &R::bordersAsParagraph);
  }
};

// Holds no pointer, array or nested record, so no predicate is needed and every field can be read
// at once.
template <>
struct Fields<_RuleLine> {
  using R = _RuleLine;
  static constexpr const char* kName = "_RuleLine";
  template <typename V>
  static void Visit(V& v) {
    v.Int("style", &R::style);
    v.Int("width", &R::width);
    v.UInt("color", &R::color);
    v.Int("horizontal", &R::horizontal);
    v.Int("x", &R::x);
    v.Int("y", &R::y);
    v.Int("horizontalRelativeTo", &R::horizontalRelativeTo);
    v.Int("verticalRelativeTo", &R::verticalRelativeTo);
    v.Int("length", &R::length);
  }
};

template <>
struct Fields<_PAGECOLORFORMAT> {
  using R = _PAGECOLORFORMAT;
  static constexpr const char* kName = "_PAGECOLORFORMAT";
  template <typename V>
  static void Visit(V& v) {
    v.UInt("color", &R::color);
    // A signed integer, while the colour before it is visited as unsigned.
    v.Int("opacity", &R::opacity);
  }
};

template <>
struct Fields<_DOCPROPS> {
  using R = _DOCPROPS;
  static constexpr const char* kName = "_DOCPROPS";
  template <typename V>
  static void Visit(V& v) {
    // Six separate texts with no mask or count beside them, so only the pointer itself can show
    // that a property is absent.
    v.Text("title", &R::title);
    v.Text("subject", &R::subject);
    v.Text("creator", &R::creator);
    v.Text("keywords", &R::keywords);
    v.Text("description", &R::description);
    v.Text("category", &R::category);
  }
};

}  // namespace records

#endif  // WMLWRITER_RECORDS_RECORD_FIELDS_H_
