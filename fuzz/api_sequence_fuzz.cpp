// SPDX-License-Identifier: MIT
// The call-sequence fuzzer: the input is decoded into export calls (see
// call_format.h) made on a document written to the in-memory stream
// "*fuzz.docx". Whatever the calls, each export must return or throw the
// MAVERR 0x8004DA14, and every package that GenerateOOXMLDocument reports
// as written must be whole. Any breach aborts with a description.
#include <wmlhost/control.h>
#include <wmlwriter/wmlwriter.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "call_format.h"
#include "check/package_check.h"

namespace {

using namespace call_format;

// Runs one input as a host session: after a reset and a first document, RunOne takes an operation
// and its arguments from Reader, lets Decoder build the records in CallMemory, and makes the
// export call through Guarded. This repeats until the input or the call limit ends, and a last
// GenerateAndCheck follows. HostConditions carries the limits and the armed fault from call to
// call, so that a failed generation can be told from one without a cause.
constexpr const char16_t kTarget[] = u"*fuzz.docx";
// Must stay the same text as kTarget, or GenerateAndCheck would look for the package in a
// different stream.
constexpr const char kStreamName[] = "*fuzz.docx";

// With API_SEQUENCE_VERBOSE set, every failed call and every generation is
// described on stderr, to see what an input does; with API_SEQUENCE_KEEP
// set to a path, every package written is also copied there.
bool Verbose() {
  // Looked up once per process; a variable set to an empty value counts as set.
  static const bool verbose = std::getenv("API_SEQUENCE_VERBOSE") != nullptr;
  return verbose;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "api_sequence_fuzz: %s\n", what.c_str());
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

// The input, read front to back; past its end every byte is zero.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return position_ >= size_; }

  // With 3 bytes left, a request for 4 copies 3 and adds one zero. The position still moves by the
  // full count, so AtEnd holds from then on.
  void Raw(void* out, size_t count) {
    auto* bytes = static_cast<uint8_t*>(out);
    size_t available = position_ < size_ ? std::min(count, size_ - position_) : 0;
    // Skipped when nothing is left, because data_ may be null for an empty input and memcpy must
    // not be given a null pointer.
    if (available != 0) std::memcpy(bytes, data_ + position_, available);
    std::memset(bytes + available, 0, count - available);
    position_ += count;
  }
  uint8_t U8() { return Number<uint8_t>(); }
  uint16_t U16() { return Number<uint16_t>(); }
  uint32_t U32() { return Number<uint32_t>(); }
  uint64_t U64() { return Number<uint64_t>(); }
  int32_t I32() { return static_cast<int32_t>(U32()); }

 private:
  template <typename T>
  T Number() {
    uint8_t bytes[sizeof(T)];
    Raw(bytes, sizeof bytes);
    T value = 0;
    // Reads little-endian on any machine by starting from the last byte: 0x34 0x12 becomes 0x12,
    // then 0x1234.
    for (size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
    return value;
  }

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// The memory that one call's records point to. Each block is allocated
// with its exact size and freed right after the call, so that a read past
// an array or a pointer kept beyond the call is caught.
class CallMemory {
 public:
  template <typename T>
  T* Array(size_t count) {
    // At least one byte is allocated, so an empty array still has its own non-null pointer and
    // stays distinct from a missing one.
    auto block = std::make_unique<uint8_t[]>(std::max<size_t>(count * sizeof(T), 1));
    T* typed = reinterpret_cast<T*>(block.get());
    // Moving the owner does not move the block, so typed stays valid here and when the vector
    // grows.
    blocks_.push_back(std::move(block));
    return typed;
  }
  void Clear() { blocks_.clear(); }

 private:
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

// Builds records from the input.
class Decoder {
 public:
  Decoder(Reader& in, CallMemory& memory) : in_(in), memory_(memory) {}

  template <typename T>
  void Record(T*& pointer) {
    if (!Present(in_.U8())) {
      pointer = nullptr;
      return;
    }
    pointer = memory_.Array<T>(1);
    // The raw copy puts input bytes into pointer fields as well, so VisitPointers has to come
    // after it, to set them before an export sees the record.
    in_.Raw(pointer, sizeof(T));
    VisitPointers(*this, *pointer);
  }

  void Text(const char16_t*& pointer) {
    if (!Present(in_.U8())) {
      pointer = nullptr;
      return;
    }
    // The length runs from 0 to kMaxTextUnits, with one more unit for the terminator. Units are
    // taken as they come, so unpaired surrogates and early zeros occur.
    uint32_t units = in_.U16() % (kMaxTextUnits + 1);
    char16_t* text = memory_.Array<char16_t>(units + 1);
    for (uint32_t i = 0; i < units; ++i) text[i] = in_.U16();
    text[units] = 0;
    pointer = text;
  }

  void Bytes(const char*& pointer) {
    if (!Present(in_.U8())) {
      pointer = nullptr;
      return;
    }
    uint32_t count = in_.U16() % (kMaxTextUnits + 1);
    char* text = memory_.Array<char>(count + 1);
    in_.Raw(text, count);
    text[count] = 0;
    pointer = text;
  }

  // The count must already be in the record when this runs, as it is only lowered to what the
  // array can hold. Ten elements at 4 per count hold 2 full groups, so a count of 5 becomes 2,
  // while 1 or -1 stays. Elements are copied raw and not visited here.
  template <typename T>
  void Array(T*& pointer, int32_t& count, int32_t elementsPerCount) {
    if (!Present(in_.U8())) {
      pointer = nullptr;  // the count stays as the input gave it
      return;
    }
    uint32_t elements = in_.U16() % (kMaxArrayElements + 1);
    pointer = memory_.Array<T>(elements);
    in_.Raw(pointer, elements * sizeof(T));
    const int32_t held = static_cast<int32_t>(elements) / elementsPerCount;
    if (count > held) count = held;
  }

  template <typename T>
  T* Record() {
    T* pointer = nullptr;
    Record(pointer);
    return pointer;
  }

 private:
  Reader& in_;
  CallMemory& memory_;
};

// What the host has set up for the next generation.
struct HostConditions {
  // Applies to the next generation only; GenerateAndCheck clears it.
  bool faultArmed = false;
  uint32_t documents = 0;    // CreateOOXMLDocument calls made
  uint32_t generations = 0;  // GenerateOOXMLDocument calls made from the input
};

std::string Describe(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += "\n  " + problem;
  return text;
}

bool HasNoMemoryFileRecord() {
  // Meaningful for one generation only because GenerateAndCheck clears the records before it
  // starts.
  for (const wmlhost::ErrorRecord& record : wmlhost::ErrorRecords()) {
    if (record.code == MAVERR_NO_MEMORY_FILE) return true;
  }
  return false;
}

// Calls an export; it must return or throw the library's failure value.
template <typename Call>
void Guarded(const char* name, Call call) {
  try {
    call();
  } catch (MAVERR error) {
    // The library's own failure value is accepted and the sequence goes on, so later calls also
    // meet the state that a failed call leaves behind.
    if (error != MAVERR_FAILED) {
      Fail(std::string(name) + " threw MAVERR " + std::to_string(static_cast<uint32_t>(error)));
    }
    if (Verbose()) std::fprintf(stderr, "  %s threw MAVERR 0x8004DA14\n", name);
  } catch (...) {
    Fail(std::string(name) + " threw something that is not a MAVERR");
  }
}

// Generates and checks what was written.
void GenerateAndCheck(HostConditions& conditions) {
  // Streams and error records are emptied first, so that whatever is found afterwards comes from
  // this generation.
  wmlhost::ClearStreams();
  wmlhost::ClearErrorRecords();
  // Three outcomes are kept apart: empty when the export threw, otherwise the true or false it
  // returned.
  std::optional<bool> written;
  Guarded("GenerateOOXMLDocument", [&] { written = GenerateOOXMLDocument(); });
  std::optional<std::string> bytes = wmlhost::ReadStream(kStreamName);
  const bool doesNotFit = HasNoMemoryFileRecord();
  wmlhost::ResetFaults();
  // The fault is used up by this generation whether or not it took effect; the copy is kept to
  // judge the result.
  const bool faultArmed = conditions.faultArmed;
  conditions.faultArmed = false;

  if (Verbose()) {
    std::fprintf(stderr, "  GenerateOOXMLDocument: %s, %zu bytes written%s%s\n",
                 !written   ? "threw"
                 : *written ? "true"
                            : "false",
                 bytes ? bytes->size() : 0, doesNotFit ? ", did not fit" : "",
                 faultArmed ? ", sink fault armed" : "");
  }
  if (!written) {
    if (bytes) Fail("GenerateOOXMLDocument threw but wrote the target");
    return;
  }
  if (doesNotFit && *written) {
    Fail("GenerateOOXMLDocument reported success although the package did not fit");
  }
  if (doesNotFit && bytes) Fail("a package that did not fit was written to the target");
  if (!*written) {
    // A false result needs a known cause: the package did not fit or a fault was armed. The
    // target's content is not examined in that case, as a limited write may have left part of a
    // package.
    if (!doesNotFit && !faultArmed) Fail("GenerateOOXMLDocument failed without a cause");
    return;
  }
  // From here on success was reported, so the package must be present and whole even if a fault
  // was armed.
  if (!bytes) Fail("GenerateOOXMLDocument reported success but the target holds nothing");
  // Copied before the check, so that a broken package is kept too. Each copy replaces the one
  // before, and a path that cannot be opened is passed over.
  if (const char* keep = std::getenv("API_SEQUENCE_KEEP")) {
    if (FILE* file = std::fopen(keep, "wb")) {
      std::fwrite(bytes->data(), 1, bytes->size(), file);
      std::fclose(file);
    }
  }
  std::vector<std::string> problems =
      package_check::Problems(*bytes, package_check::CheckOptions::ForAnyHostInput());
  if (!problems.empty()) Fail("the written package is broken:" + Describe(problems));
}

void Create(const char16_t* path) {
  // The result is ignored: a document that could not be created is no breach, and the calls after
  // it are still made.
  Guarded("CreateOOXMLDocument", [&] { CreateOOXMLDocument(path); });
}

// A path whose name after its last "*" is the stream: any text in front.
std::u16string StreamPathWithPrefix(const char16_t* prefix) {
  // A missing prefix counts as empty, which leaves plain kTarget.
  std::u16string path = prefix != nullptr ? prefix : u"";
  path.erase(std::remove(path.begin(), path.end(), u'\0'), path.end());
  return path + kTarget;
}

// Bytes that deflate does not shrink, from a small seed.
std::vector<unsigned char> Noise(uint32_t seed, uint32_t size) {
  std::vector<unsigned char> bytes(size);
  // Bit 32 keeps the state nonzero for a seed of 0; from zero, the shifts and XORs below would
  // give zeros for good.
  uint64_t state = seed | 1ull << 32;
  for (unsigned char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<unsigned char>(state >> 24);
  }
  return bytes;
}

void RunOne(Reader& in, CallMemory& memory, HostConditions& conditions) {
  Decoder decode(in, memory);
  // The remainder maps any byte to an operation below kOpCount.
  const auto op = static_cast<Op>(in.U8() % kOpCount);
  switch (op) {
    case kCreate: {
      const uint8_t form = in.U8();
      const char16_t* prefix = nullptr;
      // The prefix is read before the limit is tested, so a refused create consumes the same bytes
      // as one that is made.
      if ((form & 1) != 0) decode.Text(prefix);
      if (++conditions.documents > kMaxDocuments) break;
      if ((form & 1) == 0) {
        Create(kTarget);
      } else {
        Create(StreamPathWithPrefix(prefix).c_str());
      }
      break;
    }
    case kGenerate:
      // Further requests are skipped without ending the run. The closing generation in
      // LLVMFuzzerTestOneInput is not counted.
      if (++conditions.generations <= kMaxGenerations) GenerateAndCheck(conditions);
      break;
    case kAddSection: {
      auto* format = decode.Record<_SECTIONFORMAT>();
      Guarded("AddSection", [&] { AddSection(format); });
      break;
    }
    case kSetEndSection:
      Guarded("SetEndSection", [] { SetEndSection(); });
      break;
    case kAddHeader: {
      // The number is not limited to the named values, so the export also meets ones outside the
      // enumeration.
      auto where = static_cast<_LE_WHEREVISIBLE>(in.I32());
      Guarded("AddHeader", [&] { AddHeader(where); });
      break;
    }
    case kExitHeader:
      Guarded("ExitHeader", [] { ExitHeader(); });
      break;
    case kAddFooter: {
      auto where = static_cast<_LE_WHEREVISIBLE>(in.I32());
      Guarded("AddFooter", [&] { AddFooter(where); });
      break;
    }
    case kExitFooter:
      Guarded("ExitFooter", [] { ExitFooter(); });
      break;
    case kSetHeaderEvenOdd: {
      bool evenOdd = (in.U8() & 1) != 0;
      Guarded("SetHeaderEvenOdd", [&] { SetHeaderEvenOdd(evenOdd); });
      break;
    }
    case kSetPageColor: {
      auto* format = decode.Record<_PAGECOLORFORMAT>();
      Guarded("SetPageColor", [&] { SetPageColor(format); });
      break;
    }
    case kAddParagraph: {
      auto* format = decode.Record<_PARAGRAPHFORMAT>();
      Guarded("AddParagraph", [&] { AddParagraph(format); });
      break;
    }
    case kExitParagraph:
      Guarded("ExitParagraph", [] { ExitParagraph(); });
      break;
    case kAddTextRun: {
      const char16_t* text = nullptr;
      // The order of these three reads is part of the input format: changing it would give stored
      // inputs another meaning.
      decode.Text(text);
      auto* format = decode.Record<_CHARFORMAT>();
      auto* paragraphFormat = decode.Record<_PARAGRAPHFORMAT>();
      Guarded("AddTextRun", [&] { AddTextRun(text, format, paragraphFormat); });
      break;
    }
    case kAddFieldCode: {
      auto code = static_cast<_LE_FIELDCODE>(in.I32());
      auto* format = decode.Record<_CHARFORMAT>();
      Guarded("AddFieldCode", [&] { AddFieldCode(code, format); });
      break;
    }
    case kAddHyperLink: {
      auto* link = decode.Record<_HYPERLINKFORMAT>();
      Guarded("AddHyperLink", [&] { AddHyperLink(link); });
      break;
    }
    case kAddFormObjectBegin: {
      auto* range = decode.Record<_RANGE>();
      Guarded("AddFormObjectBegin", [&] { AddFormObjectBegin(range); });
      break;
    }
    case kAddFormObjectEnd:
      Guarded("AddFormObjectEnd", [] { AddFormObjectEnd(); });
      break;
    case kAddTable: {
      auto* format = decode.Record<_TABLEFORMAT>();
      Guarded("AddTable", [&] { AddTable(format); });
      break;
    }
    case kExitTable: {
      // Eight bytes are read whatever the width of long, so an input is split the same way on each
      // platform; a 32-bit long keeps the lower half.
      auto spaceAfter = static_cast<long>(in.U64());
      Guarded("ExitTable", [&] { ExitTable(spaceAfter); });
      break;
    }
    case kAddTableRow: {
      auto* format = decode.Record<_TABLEROWFORMAT>();
      Guarded("AddTableRow", [&] { AddTableRow(format); });
      break;
    }
    case kExitCell:
      Guarded("ExitCell", [] { ExitCell(); });
      break;
    case kAddPicture: {
      auto* format = decode.Record<_PICTUREFORMAT>();
      Guarded("AddPicture", [&] { AddPicture(format); });
      break;
    }
    case kAddIrregularPicture: {
      auto* format = decode.Record<_IRREGULARPICTUREFORMAT>();
      Guarded("AddIrregularPicture", [&] { AddIrregularPicture(format); });
      break;
    }
    case kAddPictureStream: {
      unsigned char* data = nullptr;
      uint32_t held = 0;
      if (Present(in.U8())) {
        held = in.U32() % (kMaxPictureBytes + 1);
        data = memory.Array<unsigned char>(held);
        in.Raw(data, held);
      }
      auto size = static_cast<unsigned long>(in.U64());
      // With 100 bytes held, a size of 5000 becomes 100, while 40 stays and passes only part of
      // the data. A null pointer keeps its size as given, to try that mismatch.
      if (data != nullptr && size > held) size = held;
      auto format = static_cast<IMF_FORMAT>(in.I32());
      Guarded("AddPictureStream", [&] { AddPictureStream(data, size, format); });
      break;
    }
    case kAddTextBox: {
      auto* box = decode.Record<_BOX>();
      Guarded("AddTextBox", [&] { AddTextBox(box); });
      break;
    }
    case kAddTextBoxFinished:
      Guarded("AddTextBoxFinished", [] { AddTextBoxFinished(); });
      break;
    case kAddRuleLine: {
      auto* line = decode.Record<_RuleLine>();
      Guarded("AddRuleLine", [&] { AddRuleLine(line); });
      break;
    }
    case kAddDocInfo: {
      auto* properties = decode.Record<_DOCPROPS>();
      Guarded("AddDocInfo", [&] { AddDocInfo(properties); });
      break;
    }
    case kSetCapacity:
      // Signed, so that zero and negative settings are tried; at most 127
      // units keeps the buffer within what a fuzzing process may allocate.
      wmlhost::SetSetting("Global.MaxOOXMLMemFileSizeGB", static_cast<int8_t>(in.U8()));
      break;
    case kArmSinkFault: {
      const uint8_t kind = in.U8();
      // Read for both kinds of fault, so the bytes consumed do not depend on the kind.
      const uint32_t limit = in.U32();
      if ((kind & 1) != 0) {
        wmlhost::FailNextOpen();
      } else {
        wmlhost::LimitWrites(limit);
      }
      conditions.faultArmed = true;
      break;
    }
    case kAddNoisePicture: {
      // Twelve bytes of input are enough for a picture of up to kMaxNoiseBytes, so short inputs
      // can reach the handling of large packages.
      const uint32_t seed = in.U32();
      const uint32_t size = in.U32() % (kMaxNoiseBytes + 1);
      auto format = static_cast<IMF_FORMAT>(in.I32());
      std::vector<unsigned char> bytes = Noise(seed, size);
      Guarded("AddPictureStream", [&] { AddPictureStream(bytes.data(), bytes.size(), format); });
      break;
    }
    // Not reached, since the remainder above stays below kOpCount; it completes the switch over
    // the enumeration.
    case kOpCount:
      break;
  }
  // The cases leave by break, not return, so that the blocks are freed after each operation.
  memory.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One process runs many inputs, so host state from the previous one is dropped first to keep a
  // finding repeatable.
  wmlhost::Reset();
  Reader in(data, size);
  CallMemory memory;
  HostConditions conditions;
  // Counts the document created on the next line against kMaxDocuments.
  conditions.documents = 1;
  Create(kTarget);
  for (uint32_t calls = 0; calls < kMaxCalls && !in.AtEnd(); ++calls) {
    RunOne(in, memory, conditions);
  }
  // Runs even when the input asked for no generation, so whatever state the calls left is
  // generated and checked at least once.
  GenerateAndCheck(conditions);
  wmlhost::Reset();
  return 0;
}
