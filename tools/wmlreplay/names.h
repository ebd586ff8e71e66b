// SPDX-License-Identifier: MIT
// Near-miss suggestions for names that a script got wrong.
#ifndef WMLREPLAY_NAMES_H_
#define WMLREPLAY_NAMES_H_

#include <string>
#include <vector>

namespace wmlreplay {

// `; did you mean "alignment"?` when one of `known` is close to `name`
// (a few letters apart), else "".
std::string DidYouMean(const std::string& name, const std::vector<std::string>& known);

}  // namespace wmlreplay

#endif  // WMLREPLAY_NAMES_H_
