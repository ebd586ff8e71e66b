// SPDX-License-Identifier: MIT
#include "batch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <system_error>

#include "wording.h"

namespace wmlreplay {
namespace {

namespace fs = std::filesystem;

struct Job {
  fs::path script;
  fs::path output;
};

// A running child process; `job` is its index in Batch::jobs_.
struct Child {
  pid_t pid = -1;
  size_t job = 0;
  std::string output;  // what the child printed, stdout and stderr together
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The child's lines joined into one, without the program's own prefix.
std::string OneLine(const std::string& output) {
  // For example "wmlreplay: cannot write\n\n  disk full\n" becomes "cannot write; disk full": each
  // line is trimmed and loses its prefix, and blank lines add nothing.
  std::string line;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string part = Trimmed(output.substr(start, end - start));
    const std::string prefix = "wmlreplay: ";
    if (part.rfind(prefix, 0) == 0) part.erase(0, prefix.size());
    if (!part.empty()) line += (line.empty() ? "" : "; ") + part;
    start = end + 1;
  }
  return line;
}

// Pairs every script with DIR/<stem>.docx and refuses the batch when two meet: a/x.json and
// b/x.json would both become DIR/x.docx. Run calls this first, so a clash stops the batch before a
// directory is made or a child started.
std::vector<Job> PlanJobs(const BatchOptions& options) {
  std::vector<Job> jobs;
  std::map<fs::path, fs::path> scriptOfOutput;
  for (const fs::path& script : options.scripts) {
    const fs::path output = options.outDirectory / (script.stem().string() + ".docx");
    const auto [earlier, isNew] = scriptOfOutput.emplace(output, script);
    if (!isNew)
      throw std::runtime_error(script.string() + " and " + earlier->second.string() +
                               " would both be written to " + output.string());
    jobs.push_back({script, output});
  }
  return jobs;
}

// One batch, run by a single thread: Run starts children up to the limit, then sleeps in poll
// until one prints or ends. Read gathers the output, and at its end reaps the child and passes the
// status to Finish. It keeps a reference to the options, which must outlive it.
class Batch {
 public:
  Batch(const BatchOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal)
      : options_(options), out_(out), err_(err), showProgress_(errIsTerminal) {}

  int Run() {
    jobs_ = PlanJobs(options_);
    std::error_code error;
    fs::create_directories(options_.outDirectory, error);
    if (error) throw std::runtime_error(options_.outDirectory.string() + ": " + error.message());
    program_ = ChildProgram();
    const unsigned parallel = options_.jobs > 0 ? options_.jobs : DefaultJobs();
    // Each round first refills the free places. Since `parallel` is at least 1, something is
    // running whenever WaitForOutput is reached, so its endless poll has a descriptor to wait for.
    while (next_ < jobs_.size() || !running_.empty()) {
      while (next_ < jobs_.size() && running_.size() < parallel) Start(next_++);
      ShowProgress();
      WaitForOutput();
    }
    ClearProgress();
    out_ << "wmlreplay: " << Counted(jobs_.size(), "script") << " into "
         << options_.outDirectory.string() << ": " << (jobs_.size() - failures_) << " written, "
         << failures_ << " failed\n";
    return failures_ == 0 ? 0 : 1;
  }

 private:
  static unsigned DefaultJobs() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return cores > 0 ? static_cast<unsigned>(cores) : 1;
  }

  // Starts one child with its stdout and stderr on a new pipe and files it in running_ under the
  // pipe's read end.
  void Start(size_t job) {
    int pipeFds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the program that is run; the copies
    // that dup2 makes in ExecChild do stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
      throw std::system_error(errno, std::generic_category(), "pipe");
    std::vector<std::string> arguments = {program_};
    arguments.insert(arguments.end(), options_.childArguments.begin(),
                     options_.childArguments.end());
    arguments.push_back(jobs_[job].script.string());
    arguments.push_back(jobs_[job].output.string());
    // Built before the fork, so that the child need not allocate. The pointers lead into
    // `arguments`, which must not grow from here on.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) ExecChild(pipeFds[1], argv);
    // The parent has to give up its copy of the write end, or read would never report the end of
    // the output and the child would never be collected.
    close(pipeFds[1]);
    running_[pipeFds[0]] = Child{pid, job, std::string()};
  }

  // In the child: only async-signal-safe calls until exec.
  [[noreturn]] static void ExecChild(int outputFd, const std::vector<char*>& argv) {
    // Children read from /dev/null, so none of them can take input from the terminal.
    const int nullFd = open("/dev/null", O_RDONLY);
    if (nullFd >= 0) dup2(nullFd, STDIN_FILENO);
    dup2(outputFd, STDOUT_FILENO);
    dup2(outputFd, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails. stderr is the pipe by now, so the parent gets this text as
    // the child's output and reports it as the reason.
    const char message[] = "wmlreplay: cannot run the child program\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    // _exit leaves alone the stream buffers and exit handlers copied from the parent; 127 makes
    // Finish count a failure.
    _exit(127);
  }

  void WaitForOutput() {
    std::vector<pollfd> fds;
    for (const auto& entry : running_) fds.push_back({entry.first, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) return;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    for (const pollfd& fd : fds) {
      // Any event counts, not just POLLIN: when a child ends with nothing left to read, poll may
      // report a hang-up alone.
      if (fd.revents != 0) Read(fd.fd);
    }
  }

  // Makes one read per ready descriptor, so it cannot block on a child that has gone quiet; output
  // beyond 4096 bytes is picked up in the next round.
  void Read(int fd) {
    char buffer[4096];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) return;
    Child& child = running_.at(fd);
    if (count > 0) {
      child.output.append(buffer, static_cast<size_t>(count));
      return;
    }
    close(fd);  // the child has ended (or closed its output): collect it
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // `child` refers into running_, so the entry may be erased only after Finish has used it.
    Finish(child, status);
    running_.erase(fd);
  }

  // Judges an ended child by three tests in turn: killed by a signal, non-zero exit status, or
  // status 0 with no document. Without a reason the job counts as written and the child's output
  // is dropped.
  void Finish(const Child& child, int status) {
    const Job& job = jobs_[child.job];
    ++done_;
    std::string reason;
    std::error_code error;
    if (WIFSIGNALED(status)) {
      const int signal = WTERMSIG(status);
      reason = job.script.string() + ": crashed with signal " + std::to_string(signal) + " (" +
               strsignal(signal) + ")";
    } else if (WEXITSTATUS(status) != 0) {
      reason = OneLine(child.output);
      if (reason.empty()) reason = "exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (!fs::exists(job.output, error)) {
      reason = "exited with status 0 but wrote no document";
    }
    if (reason.empty()) return;
    ++failures_;
    fs::remove(job.output, error);  // a crashed child leaves its partial document behind
    // A reason that already starts with the script's path, such as "a.json:3:5: ...", does not get
    // it a second time.
    if (reason.rfind(job.script.string(), 0) != 0) reason = job.script.string() + ": " + reason;
    ClearProgress();
    err_ << "FAILED " << reason << "\n";
  }

  void ShowProgress() {
    if (!showProgress_) return;
    // The carriage return and the erase-to-end-of-line sequence redraw the progress in place.
    // ClearProgress wipes it the same way, so that a report starts on an empty line.
    err_ << "\r\033[K[" << done_ << "/" << jobs_.size() << "] " << failures_ << " failed, "
         << running_.size() << " running" << std::flush;
  }
  void ClearProgress() {
    if (showProgress_) err_ << "\r\033[K" << std::flush;
  }

  const BatchOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  const bool showProgress_;
  std::vector<Job> jobs_;
  std::string program_;
  std::map<int, Child> running_;  // by the read end of the child's output pipe
  // Index of the first job not yet started. Between steps it equals done_ plus the number of
  // running children.
  size_t next_ = 0;
  size_t done_ = 0;
  size_t failures_ = 0;
};

}  // namespace

// An empty WMLREPLAY_CHILD counts as unset. Otherwise the /proc link gives the path of the running
// executable, whatever name or directory it was called from.
std::string ChildProgram() {
  const char* child = std::getenv("WMLREPLAY_CHILD");
  if (child != nullptr && *child != '\0') return child;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("cannot find this program: " + error.message());
  return self.string();
}

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err,
             bool errIsTerminal) {
  return Batch(options, out, err, errIsTerminal).Run();
}

}  // namespace wmlreplay
