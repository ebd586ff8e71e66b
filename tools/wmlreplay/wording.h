// SPDX-License-Identifier: MIT
// Counts in the tool's messages, in the singular or the plural as they
// come: "1 call", "2 calls".
#ifndef WMLREPLAY_WORDING_H_
#define WMLREPLAY_WORDING_H_

#include <cstdint>
#include <string>

namespace wmlreplay {

// `count` and `noun`, with an "s" unless the count is one.
std::string Counted(uintmax_t count, const std::string& noun);

}  // namespace wmlreplay

#endif  // WMLREPLAY_WORDING_H_
