// SPDX-License-Identifier: MIT
// The 28 exports, recording their calls in the fuzzer's byte form.
#include "call_recorder.h"

#include <wmlwriter/wmlwriter.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "call_format.h"

namespace {

using namespace call_format;

// Turns each export call into bytes appended to one recording shared by the whole program; nothing
// here builds a document, and the exports that return a result return true. An export first calls
// BeginOp, which notes where the operation starts, and then appends its arguments in the order the
// byte form lays down. Records go through Encoder, which writes a copy with its pointers cleared
// and then follows the real pointers. Start empties the recording and Take hands it out, using the
// noted start to cut off a final generation.
struct Recording {
  std::string bytes;
  bool harnessCreateSeen = false;
  size_t lastOpAt = std::string::npos;
  Op lastOp = kOpCount;
};

Recording& Recorded() {
  static Recording recording;
  return recording;
}

void Raw(const void* data, size_t count) {
  Recorded().bytes.append(static_cast<const char*>(data), count);
}

// Widening first sign-extends negative values, and shifting makes the order little-endian on any
// machine: a uint16_t 0x1234 gives 34 12, an int32_t -1 gives four FF bytes.
template <typename T>
void Number(T value) {
  for (size_t i = 0; i < sizeof(T); ++i) {
    Recorded().bytes += static_cast<char>(static_cast<uint64_t>(value) >> (8 * i) & 0xFF);
  }
}

// The offset is taken before the operation byte is appended, so that cutting back to it removes
// that byte too.
void BeginOp(Op op) {
  Recording& recording = Recorded();
  recording.lastOpAt = recording.bytes.size();
  recording.lastOp = op;
  Number<uint8_t>(op);
}

// Sets every pointer of a record copy to null, so that the recorded bytes
// do not depend on where the host's memory lay.
struct ClearPointers {
  void Text(const char16_t*& pointer) { pointer = nullptr; }
  void Bytes(const char*& pointer) { pointer = nullptr; }
  template <typename T>
  void Array(T*& pointer, int32_t&, int32_t) {
    pointer = nullptr;
  }
  // Stops at the pointer and does not visit its target, which is still the host's own record;
  // clearing pointers in there would damage it.
  template <typename T>
  void Record(T*& pointer) {
    pointer = nullptr;
  }
};

// The visitor that writes. Nested targets come out depth first: a paragraph format gives its own
// bytes, the tab array, the border record, then the bullet record followed by the bullet's font
// name.
struct Encoder {
  template <typename T>
  void Record(T* const& pointer) {
    if (pointer == nullptr) {
      Number<uint8_t>(kAbsent);
      return;
    }
    Number<uint8_t>(kPresent);
    // A byte copy, so that the record's padding is the host's, not the
    // recorder's stack.
    T cleared;
    std::memcpy(&cleared, pointer, sizeof cleared);
    ClearPointers clear;
    VisitPointers(clear, cleared);
    Raw(&cleared, sizeof cleared);
    // The cleared copy has lost the pointers, so a second copy with them intact is visited.
    // VisitPointers needs a non-const record, and the host's stays untouched.
    T original = *pointer;
    VisitPointers(*this, original);
  }

  void Text(const char16_t* const& text) {
    if (text == nullptr) {
      Number<uint8_t>(kAbsent);
      return;
    }
    Number<uint8_t>(kPresent);
    // An empty text is recorded as present with a count of 0, distinct from null. Text beyond
    // kMaxTextUnits is cut, so the reader's modulo leaves the count as written.
    uint32_t units = 0;
    while (units < kMaxTextUnits && text[units] != 0) ++units;
    Number<uint16_t>(static_cast<uint16_t>(units));
    for (uint32_t i = 0; i < units; ++i) Number<uint16_t>(text[i]);
  }

  void Bytes(const char* const& text) {
    if (text == nullptr) {
      Number<uint8_t>(kAbsent);
      return;
    }
    Number<uint8_t>(kPresent);
    uint32_t count = static_cast<uint32_t>(std::min<size_t>(std::strlen(text), kMaxTextUnits));
    Number<uint16_t>(static_cast<uint16_t>(count));
    Raw(text, count);
  }

  template <typename T>
  void Array(T* const& pointer, const int32_t& count, int32_t elementsPerCount) {
    if (pointer == nullptr) {
      Number<uint8_t>(kAbsent);
      return;
    }
    Number<uint8_t>(kPresent);
    // A negative count becomes 0, and the 64-bit product cannot overflow. Three bands of 4 numbers
    // give 12 elements. The host's array must really hold that many, up to the cap, since they are
    // all read.
    int64_t elements = std::max<int64_t>(count, 0) * elementsPerCount;
    elements = std::min<int64_t>(elements, kMaxArrayElements);
    Number<uint16_t>(static_cast<uint16_t>(elements));
    Raw(pointer, static_cast<size_t>(elements) * sizeof(T));
  }
};

template <typename T>
void RecordArgument(T* pointer) {
  Encoder encoder;
  encoder.Record(pointer);
}

void TextArgument(const char16_t* text) {
  Encoder encoder;
  encoder.Text(text);
}

}  // namespace

namespace call_recorder {

void Start() { Recorded() = Recording(); }

std::string Take() {
  Recording& recording = Recorded();
  std::string bytes = recording.bytes;
  // Only one generation is dropped, and only when nothing follows it. lastOp starts as kOpCount,
  // so an empty recording is never resized to npos.
  if (recording.lastOp == kGenerate) bytes.resize(recording.lastOpAt);
  return bytes;
}

void SetCapacity(int8_t units) {
  BeginOp(kSetCapacity);
  Number<uint8_t>(static_cast<uint8_t>(units));
}

void ArmSinkFault(bool failNextOpen, uint32_t writeLimit) {
  BeginOp(kArmSinkFault);
  Number<uint8_t>(failNextOpen ? 1 : 0);
  Number<uint32_t>(writeLimit);
}

// The size is written as given, but the reader takes it modulo kMaxNoiseBytes + 1, so a larger one
// would come back smaller.
void AddNoisePicture(uint32_t seed, uint32_t size, int32_t format) {
  BeginOp(kAddNoisePicture);
  Number<uint32_t>(seed);
  Number<uint32_t>(size);
  Number<int32_t>(format);
}

}  // namespace call_recorder

bool CreateOOXMLDocument(const char16_t*) {
  Recording& recording = Recorded();
  // The harness makes the first creation itself, so recording it would create a second document.
  // Later ones get form 0, the plain "*fuzz.docx", whatever path the host passed.
  if (!recording.harnessCreateSeen) {
    recording.harnessCreateSeen = true;
    return true;
  }
  BeginOp(kCreate);
  Number<uint8_t>(0);
  return true;
}

bool GenerateOOXMLDocument() {
  BeginOp(kGenerate);
  return true;
}

bool AddSection(_SECTIONFORMAT* format) {
  BeginOp(kAddSection);
  RecordArgument(format);
  return true;
}

void SetEndSection() { BeginOp(kSetEndSection); }

void AddHeader(_LE_WHEREVISIBLE where) {
  BeginOp(kAddHeader);
  Number<int32_t>(where);
}

void ExitHeader() { BeginOp(kExitHeader); }

void AddFooter(_LE_WHEREVISIBLE where) {
  BeginOp(kAddFooter);
  Number<int32_t>(where);
}

void ExitFooter() { BeginOp(kExitFooter); }

void SetHeaderEvenOdd(bool evenOdd) {
  BeginOp(kSetHeaderEvenOdd);
  Number<uint8_t>(evenOdd ? 1 : 0);
}

void SetPageColor(_PAGECOLORFORMAT* format) {
  BeginOp(kSetPageColor);
  RecordArgument(format);
}

bool AddParagraph(_PARAGRAPHFORMAT* format) {
  BeginOp(kAddParagraph);
  RecordArgument(format);
  return true;
}

void ExitParagraph() { BeginOp(kExitParagraph); }

bool AddTextRun(const char16_t* text, _CHARFORMAT* format, _PARAGRAPHFORMAT* paragraphFormat) {
  BeginOp(kAddTextRun);
  TextArgument(text);
  RecordArgument(format);
  RecordArgument(paragraphFormat);
  return true;
}

bool AddFieldCode(_LE_FIELDCODE code, _CHARFORMAT* format) {
  BeginOp(kAddFieldCode);
  Number<int32_t>(code);
  RecordArgument(format);
  return true;
}

void AddHyperLink(_HYPERLINKFORMAT* link) {
  BeginOp(kAddHyperLink);
  RecordArgument(link);
}

bool AddFormObjectBegin(_RANGE* range) {
  BeginOp(kAddFormObjectBegin);
  RecordArgument(range);
  return true;
}

bool AddFormObjectEnd() {
  BeginOp(kAddFormObjectEnd);
  return true;
}

void AddTable(_TABLEFORMAT* format) {
  BeginOp(kAddTable);
  RecordArgument(format);
}

void ExitTable(long spaceAfter) {
  BeginOp(kExitTable);
  // Going through int64_t keeps the sign where long has 32 bits, so -1 is eight FF bytes on either
  // kind of platform.
  Number<uint64_t>(static_cast<uint64_t>(static_cast<int64_t>(spaceAfter)));
}

void AddTableRow(_TABLEROWFORMAT* format) {
  BeginOp(kAddTableRow);
  RecordArgument(format);
}

void ExitCell() { BeginOp(kExitCell); }

void AddPicture(_PICTUREFORMAT* format) {
  BeginOp(kAddPicture);
  RecordArgument(format);
}

void AddIrregularPicture(_IRREGULARPICTUREFORMAT* format) {
  BeginOp(kAddIrregularPicture);
  RecordArgument(format);
}

void AddPictureStream(unsigned char* data, unsigned long size, IMF_FORMAT format) {
  BeginOp(kAddPictureStream);
  if (data == nullptr) {
    Number<uint8_t>(kAbsent);
  } else {
    const auto held = static_cast<uint32_t>(std::min<unsigned long>(size, kMaxPictureBytes));
    Number<uint8_t>(kPresent);
    Number<uint32_t>(held);
    Raw(data, held);
  }
  // The size is the host's own, even when the bytes were capped or the data is null; the reader
  // cuts it to the count when data is present.
  Number<uint64_t>(size);
  Number<int32_t>(format);
}

bool AddTextBox(_BOX* box) {
  BeginOp(kAddTextBox);
  RecordArgument(box);
  return true;
}

void AddTextBoxFinished() { BeginOp(kAddTextBoxFinished); }

void AddRuleLine(_RuleLine* line) {
  BeginOp(kAddRuleLine);
  RecordArgument(line);
}

void AddDocInfo(_DOCPROPS* properties) {
  BeginOp(kAddDocInfo);
  RecordArgument(properties);
}
