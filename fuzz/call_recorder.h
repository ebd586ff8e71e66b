// SPDX-License-Identifier: MIT
// Records export calls in the fuzzer's byte form (call_format.h) instead of
// making them: a program linked with call_recorder.cpp in place of the
// library turns the calls a host makes into a fuzz input.
//
//   call_recorder::Start();
//   CreateOOXMLDocument(u"*fuzz.docx");  // the first one is the harness's own
//   AddSection(&section);
//   ...
//   GenerateOOXMLDocument();             // a trailing one is the harness's own
//   std::string input = call_recorder::Take();
#ifndef WMLWRITER_FUZZ_CALL_RECORDER_H_
#define WMLWRITER_FUZZ_CALL_RECORDER_H_

#include <cstdint>
#include <string>

namespace call_recorder {

// Forgets everything recorded; the next CreateOOXMLDocument is taken as
// the one that the harness makes by itself.
void Start();
// The recorded input, without a GenerateOOXMLDocument at its end.
std::string Take();

// Host conditions that the harness sets up on the way.
void SetCapacity(int8_t units);
void ArmSinkFault(bool failNextOpen, uint32_t writeLimit);
void AddNoisePicture(uint32_t seed, uint32_t size, int32_t format);

}  // namespace call_recorder

#endif  // WMLWRITER_FUZZ_CALL_RECORDER_H_
