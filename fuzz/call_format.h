// SPDX-License-Identifier: MIT
// The byte form of a sequence of export calls, as the call-sequence fuzzer
// reads it and as the seed recorder writes it.
//
// An input is a list of operations, each one byte (taken modulo kOpCount)
// followed by its arguments. Numbers are little-endian. Past the end of the
// input every byte reads as zero, so any byte string is a valid input.
//
//   record    presence byte (see Present), then the record's bytes as they
//             lie in memory (this machine's layout), then the targets of
//             its pointers in the order VisitPointers gives
//   text      presence byte, u16 unit count (modulo kMaxTextUnits + 1), the
//             units; the reader adds the terminator
//   array     presence byte, u16 element count (modulo kMaxArrayElements +
//             1), the elements; the record's count is cut down to what the
//             array holds, but kept as it is when the pointer is null
//
// The harness always starts with CreateOOXMLDocument(u"*fuzz.docx") and
// ends with GenerateOOXMLDocument, so neither needs to be in the input.
#ifndef WMLWRITER_FUZZ_CALL_FORMAT_H_
#define WMLWRITER_FUZZ_CALL_FORMAT_H_

#include <wmlwriter/wmlwriter.h>

#include <cstdint>

namespace call_format {

enum Op : uint8_t {
  // First, since a zero byte is the likeliest of all: harmless anywhere.
  kExitParagraph,
  kAddSection,  // record
  kSetEndSection,
  kAddHeader,  // i32
  kExitHeader,
  kAddFooter,  // i32
  kExitFooter,
  kSetHeaderEvenOdd,    // u8, bit 0
  kSetPageColor,        // record
  kAddParagraph,        // record
  kAddTextRun,          // text, record, record
  kAddFieldCode,        // i32, record
  kAddHyperLink,        // record
  kAddFormObjectBegin,  // record
  kAddFormObjectEnd,
  kAddTable,     // record
  kExitTable,    // u64 as long
  kAddTableRow,  // record
  kExitCell,
  kAddPicture,           // record
  kAddIrregularPicture,  // record
  kAddPictureStream,     // presence, u32 count (modulo kMaxPictureBytes + 1), the bytes,
                         // u64 size (cut to the count when present), i32 format
  kAddTextBox,           // record
  kAddTextBoxFinished,
  kAddRuleLine,  // record
  kAddDocInfo,   // record
  // At most kMaxDocuments creations and kMaxGenerations generations per
  // input are made; further ones are skipped.
  kCreate,  // u8 form: even "*fuzz.docx", odd text + "*fuzz.docx"
  kGenerate,
  // Host conditions, not exports.
  kSetCapacity,      // i8: the capacity setting for later documents
  kArmSinkFault,     // u8 kind (bit 0: fail the next open, else limit), u32 byte limit
  kAddNoisePicture,  // u32 seed, u32 size (modulo kMaxNoiseBytes + 1), i32 format
  kOpCount
};

constexpr uint32_t kMaxTextUnits = 2048;
constexpr uint32_t kMaxArrayElements = 1024;
constexpr uint32_t kMaxPictureBytes = 1u << 20;
constexpr uint32_t kMaxNoiseBytes = 2u << 20;
constexpr uint32_t kMaxCalls = 4096;
constexpr uint32_t kMaxDocuments = 4;
constexpr uint32_t kMaxGenerations = 4;

// Whether a presence byte stands for a pointer that is set: all but one in
// 64 values do, zero among them, so that inputs cut short or padded with
// zeros still pass their records.
constexpr uint8_t kAbsent = 0xFF;
constexpr uint8_t kPresent = 0x00;
inline bool Present(uint8_t presence) { return (presence & 0x3F) != 0x3F; }

// The pointers of each record, in their byte-form order. A visitor has
//   Text(const char16_t*&), Bytes(const char*&),
//   Array(T*& pointer, int32_t& count, int32_t elementsPerCount),
//   Record(T*& pointer), which visits the pointed-to record in turn.
template <typename V>
void VisitPointers(V&, _TABSTOP&) {}
template <typename V>
void VisitPointers(V&, _BORDERFORMAT&) {}
template <typename V>
void VisitPointers(V&, _TABLECELLFORMAT&) {}
template <typename V>
void VisitPointers(V&, _PAGECOLORFORMAT&) {}
template <typename V>
void VisitPointers(V&, _BOX&) {}
template <typename V>
void VisitPointers(V&, _RuleLine&) {}

template <typename V>
void VisitPointers(V& v, _CHARFORMAT& r) {
  v.Text(r.fontName);
}
template <typename V>
void VisitPointers(V& v, _BULLETFORMAT& r) {
  VisitPointers(v, r.charFormat);
}
template <typename V>
void VisitPointers(V& v, _PARAGRAPHFORMAT& r) {
  v.Array(r.tabStops, r.tabCount, 1);
  v.Record(r.borderFormat);
  v.Record(r.bulletFormat);
}
template <typename V>
void VisitPointers(V& v, _SECTIONFORMAT& r) {
  v.Array(r.columnsInfo, r.columnCount, 2);
}
template <typename V>
void VisitPointers(V& v, _HYPERLINKFORMAT& r) {
  v.Text(r.address);
}
template <typename V>
void VisitPointers(V& v, _RANGE& r) {
  v.Bytes(r.fieldName);
}
template <typename V>
void VisitPointers(V& v, _TABLEFORMAT& r) {
  v.Array(r.columnWidths, r.columnCount, 1);
}
template <typename V>
void VisitPointers(V& v, _TABLEROWFORMAT& r) {
  v.Array(r.cells, r.cellCount, 1);
}
template <typename V>
void VisitPointers(V& v, _PICTUREFORMAT& r) {
  v.Record(r.paragraphFormat);
}
template <typename V>
void VisitPointers(V& v, _IRREGULARPICTUREFORMAT& r) {
  v.Array(r.bands, r.bandCount, 4);
}
template <typename V>
void VisitPointers(V& v, _DOCPROPS& r) {
  v.Text(r.title);
  v.Text(r.subject);
  v.Text(r.creator);
  v.Text(r.keywords);
  v.Text(r.description);
  v.Text(r.category);
}

}  // namespace call_format

#endif  // WMLWRITER_FUZZ_CALL_FORMAT_H_
