// SPDX-License-Identifier: MIT
#include "wording.h"

namespace wmlreplay {

std::string Counted(uintmax_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace wmlreplay
