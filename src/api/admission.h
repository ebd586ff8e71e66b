// SPDX-License-Identifier: MIT
// Which export calls the library takes: one at a time, from the thread that
// owns the document under construction.
#ifndef WMLWRITER_API_ADMISSION_H_
#define WMLWRITER_API_ADMISSION_H_

#include <thread>

// Admits one export call at a time, and only from the thread that created
// the document under construction (any thread while there is none). A
// refused call leaves one error record that says why and throws MAVERR
// 0x8004DA14 before anything of the builder's state is touched; an
// admitted one holds the library until it returns.
class ExportAdmission {
 public:
  explicit ExportAdmission(const char* exportName);
  ~ExportAdmission();
  ExportAdmission(const ExportAdmission&) = delete;
  ExportAdmission& operator=(const ExportAdmission&) = delete;

 private:
  [[noreturn]] static void Refuse(const char* exportName, const char* reason);

  std::thread::id caller_;
  // Admitted as the thread that owns the document, without the flag that
  // other calls take (admission.cpp says why that is safe).
  bool asOwner_ = false;
};

#endif  // WMLWRITER_API_ADMISSION_H_
