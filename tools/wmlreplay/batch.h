// SPDX-License-Identifier: MIT
// Replays many scripts, each into its own document. The library keeps one
// document per process, so every script runs in a child process of its
// own, up to `jobs` at a time; a child that crashes fails its script only.
#ifndef WMLREPLAY_BATCH_H_
#define WMLREPLAY_BATCH_H_

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace wmlreplay {

struct BatchOptions {
  std::filesystem::path outDirectory;       // DIR/<script name>.docx; created if missing
  unsigned jobs = 0;                        // 0: the number of cores
  std::vector<std::string> childArguments;  // passed to every child before its script
  std::vector<std::filesystem::path> scripts;
};

// The program each child runs: the environment variable WMLREPLAY_CHILD
// when set (tests use it to stand in a child that crashes), else this
// program itself.
std::string ChildProgram();

// Runs the batch; `out` hears the summary, `err` one line per failed
// script and, when it is a terminal, the progress. Gives the exit status:
// 0 when every document was written.
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal);

}  // namespace wmlreplay

#endif  // WMLREPLAY_BATCH_H_
