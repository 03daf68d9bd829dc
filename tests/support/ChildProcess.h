#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace quintrel::testing {

// A program a test starts, its standard output and error read from one pipe. Asked to end
// (SIGTERM, then SIGKILL after a grace period) when the object goes.
class ChildProcess {
 public:
  struct Options {
    // "NAME=value" entries set on top of the test's own environment.
    std::vector<std::string> environment;
    // Runs as this user and group id instead of the test's.
    std::optional<uid_t> runAs;
  };

  explicit ChildProcess(std::vector<std::string> command, const Options& options = {}) {
    std::vector<std::string> environment = mergedEnvironment(options.environment);
    std::vector<char*> argv = pointers(command);
    std::vector<char*> envp = pointers(environment);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(output[1], STDOUT_FILENO);
      ::dup2(output[1], STDERR_FILENO);
      const auto id = options.runAs;
      if (id && (::setgroups(0, nullptr) != 0 || ::setgid(*id) != 0 || ::setuid(*id) != 0)) {
        ::_exit(126);
      }
      ::execvpe(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(output[1]);
    if (pid_ < 0) {
      ::close(output[0]);
      return;
    }
    outputFd_ = output[0];
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      if (!waitForExit(kGraceMs)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
    if (outputFd_ >= 0) ::close(outputFd_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return outputFd_ >= 0; }
  pid_t pid() const { return pid_; }
  // Everything it wrote so far, with what waits in the pipe.
  const std::string& output() {
    while (readOnce(0)) {
    }
    return output_;
  }

  // Reads its output until `text` is in it; false after `timeoutMs` or once it ended without.
  bool waitForOutput(const std::string& text, int timeoutMs) {
    return waitUntil([&] { return output_.find(text) != std::string::npos; }, timeoutMs);
  }
  // Reads its output until a whole line starts with `start`; that line, without its newline.
  std::optional<std::string> waitForLine(const std::string& start, int timeoutMs) {
    std::optional<std::string> line;
    waitUntil([&] { return (line = lineStartingWith(start)).has_value(); }, timeoutMs);
    return line;
  }
  void signal(int number) {
    if (pid_ > 0) ::kill(pid_, number);
  }
  // Waits for it to end, reading its output meanwhile; its exit status (128 + the signal
  // when a signal ended it), none after `timeoutMs`.
  std::optional<int> waitForExit(int timeoutMs) {
    if (pid_ <= 0) return std::nullopt;
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, timeoutMs, kExitPollMs)) {
      return std::nullopt;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  static constexpr int kGraceMs = 3000;
  // Output may stop before the process does: then its end is checked this often.
  static constexpr int kExitPollMs = 20;

  static std::vector<std::string> mergedEnvironment(const std::vector<std::string>& added) {
    std::vector<std::string> merged;
    auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry; ++entry) {
      const std::string current = *entry;
      bool replaced = false;
      for (const auto& addition : added) replaced = replaced || name(addition) == name(current);
      if (!replaced) merged.push_back(current);
    }
    merged.insert(merged.end(), added.begin(), added.end());
    return merged;
  }
  static std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
  }

  std::optional<std::string> lineStartingWith(const std::string& start) const {
    for (std::size_t at = 0; at < output_.size();) {
      const std::size_t end = output_.find('\n', at);
      if (end == std::string::npos) return std::nullopt;
      if (output_.compare(at, start.size(), start) == 0) return output_.substr(at, end - at);
      at = end + 1;
    }
    return std::nullopt;
  }

  // Reads output until `done()` holds; false when `timeoutMs` passes first. Once the output
  // has ended, only `pollMs` (when given) lets it look again.
  bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = -1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (done()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      const int wait = pollMs >= 0 ? std::min<int>(pollMs, left) : static_cast<int>(left);
      if (!ended_) {
        readOnce(wait);
      } else if (pollMs < 0) {
        return false;
      } else {
        ::usleep(static_cast<useconds_t>(wait) * 1000);
      }
    }
  }

  // Reads what the pipe holds within `waitMs`; false when nothing came.
  bool readOnce(int waitMs) {
    if (ended_) return false;
    pollfd p{outputFd_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0 || errno != EINTR) ended_ = true;
    return false;
  }

  pid_t pid_ = -1;
  int outputFd_ = -1;
  std::string output_;
  bool ended_ = false;
};

}  // namespace quintrel::testing
