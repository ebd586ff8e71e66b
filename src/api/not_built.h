// Exports whose content is not built yet fail through the export frame, so
// that no call returns as if it had done its work.
#ifndef WMLWRITER_API_NOT_BUILT_H_
#define WMLWRITER_API_NOT_BUILT_H_

#include <stdexcept>
#include <string>

class NotBuilt : public std::logic_error {
 public:
  explicit NotBuilt(const char* exportName)
      : std::logic_error(std::string(exportName) + " is not built yet") {}
};

#endif  // WMLWRITER_API_NOT_BUILT_H_
