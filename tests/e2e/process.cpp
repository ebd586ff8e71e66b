// SPDX-License-Identifier: MIT
#include "process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

// Starts a program, collects its output and the way it ended, and looks programs up in PATH.
// RunProcess makes a pipe and forks; the child goes into ExecChild and never returns, while the
// parent reads to end of file and then waits. A program that cannot be started shows up as an
// ordinary result with a non-zero exit code.
[[noreturn]] void ExecChild(int outputFd, const std::vector<std::string>& argv,
                            const ProcessOptions& options) {
  const int nullFd = open("/dev/null", O_RDONLY);
  if (nullFd >= 0) dup2(nullFd, STDIN_FILENO);
  dup2(outputFd, STDOUT_FILENO);
  dup2(outputFd, STDERR_FILENO);
  if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  execvp(pointers[0], pointers.data());
  const std::string message = "cannot run " + argv[0] + ": " + std::strerror(errno) + "\n";
  ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  // _exit skips the exit handlers and stdio buffers that the child copied from the test process.
  _exit(127);
}

}  // namespace

std::string ProcessResult::Describe() const {
  const std::string how =
      signal != 0 ? "signal " + std::to_string(signal) : "exit " + std::to_string(exitCode);
  return how + ", output:\n" + output;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int fds[2];
  // dup2 clears close-on-exec on its copies, so the program keeps its output streams but neither
  // original pipe end.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) ExecChild(fds[1], argv, options);
  // With this write end open, the read loop would never see end of file.
  close(fds[1]);
  ProcessResult result;
  char buffer[4096];
  while (true) {
    const ssize_t count = read(fds[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    result.output.append(buffer, static_cast<size_t>(count));
  }
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading, since a child blocked on a full pipe would never end.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  } else {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  const std::string directories = path;
  size_t start = 0;
  // For "/usr/bin:/bin" start goes 0, 9, 14, and 14 is past the size of 13.
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    const std::filesystem::path candidate =
        std::filesystem::path(directories.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}
