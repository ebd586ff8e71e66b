// SPDX-License-Identifier: MIT
// The built-in sample script (tools/sample/sample.json, embedded at build
// time): a document that uses every export.
#ifndef WMLREPLAY_SAMPLE_H_
#define WMLREPLAY_SAMPLE_H_

#include <string_view>

namespace wmlreplay {

std::string_view SampleScript();

}  // namespace wmlreplay

#endif  // WMLREPLAY_SAMPLE_H_
