// SPDX-License-Identifier: MIT
// Makes a script's calls against the library and writes its document.
#ifndef WMLREPLAY_REPLAY_H_
#define WMLREPLAY_REPLAY_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "script.h"

namespace wmlreplay {

struct ReplayResult {
  bool written = false;
  uintmax_t bytes = 0;               // the size of the written document
  size_t calls = 0;                  // the calls made, the implicit ones included
  std::string error;                 // one line saying what failed; empty when written
  std::vector<std::string> details;  // the host's error records, one line each
};

// Replays `script` into `target`: every call in order, with the
// CreateOOXMLDocument (for the target) and the GenerateOOXMLDocument that
// the script leaves to the replay (Script::StartsImplicitly and
// EndsImplicitly). Stops at the first call that throws or returns false,
// unless the script recorded the same of the host's call. The document is
// written when a GenerateOOXMLDocument wrote it; on any failure the target
// is removed, so that no file is left there that could pass for the
// document. `onCall` hears of every call just before it is made.
ReplayResult Replay(const Script& script, const std::filesystem::path& target,
                    const std::function<void(const std::string& where)>& onCall = nullptr);

struct OutcomeComparison {
  size_t compared = 0;                   // calls with a recorded outcome
  std::vector<std::string> differences;  // one line per call that did otherwise
};

// Makes every call of `script`, as Replay does but into `scratchTarget`
// (removed afterwards) and going on after a call that throws, and compares
// what each call did with what the script recorded.
OutcomeComparison CompareOutcomes(const Script& script, const std::filesystem::path& scratchTarget);

}  // namespace wmlreplay

#endif  // WMLREPLAY_REPLAY_H_
