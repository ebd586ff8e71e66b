// SPDX-License-Identifier: MIT
// Running programs from the end-to-end tests: the replay tool, the example
// host and the document readers, with their output and how they ended.
#ifndef WMLWRITER_TESTS_E2E_PROCESS_H_
#define WMLWRITER_TESTS_E2E_PROCESS_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProcessResult {
  int exitCode = -1;   // -1 when it ended by a signal
  int signal = 0;      // the signal that ended it, or 0
  std::string output;  // stdout and stderr together

  bool Succeeded() const { return exitCode == 0; }
  // "exit 1" or "signal 11", then the output, for failure messages.
  std::string Describe() const;
};

struct ProcessOptions {
  std::string workingDirectory;                    // empty: the test's own
  std::map<std::string, std::string> environment;  // set on top of the test's
};

// Runs `argv` (argv[0] is looked up in PATH when it has no "/") with no
// standard input and waits for it to end.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The full path of a program found in PATH, if any.
std::optional<std::string> FindProgram(const std::string& name);

#endif  // WMLWRITER_TESTS_E2E_PROCESS_H_
