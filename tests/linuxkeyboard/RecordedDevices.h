/*
 * Supplies keyboards and a mouse parsed from evemu text, and a device monitor whose announcements
 * a test makes by hand. An announcement is queued as a change and signalled by a byte in a pipe,
 * so code that polls the monitor's descriptor wakes as it would for udev. The nodes listed come
 * from the recorded io, which announcing does not alter.
 */
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "backends/linux/EvemuParser.h"
#include "backends/linux/InputDeviceMonitor.h"
#include "backends/linux/RecordedDeviceIo.h"

// Recorded input devices for the tests of the Linux machine's device handling.
namespace quintrel::testing {

inline EvemuRecording recording(const std::string& text) {
  std::string error;
  auto parsed = EvemuParser::parse(text, error);
  EXPECT_TRUE(parsed) << error;
  return *parsed;
}

inline EvemuRecording keyboard(const std::string& name) {
  return recording("N: " + name + "\nI: 0003 04d9 a115 0111\nB: 00 13 00 12\n"
                   "B: 01 fe ff ff ff ff ff ff ff\nB: 01 ff ff ef ff df ff be fe\n"
                   "B: 01 fb 5f 41 d8 fa 31 98 ff\nB: 01 07 03 01 02 07 00 00 00\nL: 01 0\n");
}

// A mouse: keys, but no letters.
inline EvemuRecording mouse() {
  return recording("N: Mouse\nI: 0003 046d c077 0111\nB: 00 07\nB: 01 00 00 00 00 00 00 00 00\n"
                   "B: 01 00 00 00 00 00 00 00 00\nB: 01 00 00 00 00 00 00 00 00\n"
                   "B: 01 00 00 00 00 00 00 00 00\nB: 01 00 00 07 00 00 00 00 00\n"
                   "B: 02 03\n");
}

// Announcements as udev makes them: readable through a pipe.
class AnnouncingMonitor : public InputDeviceMonitor {
 public:
  // Keeps a reference, so the io must outlive the monitor.
  explicit AnnouncingMonitor(RecordedDeviceIo& io) : io_(io) {
    if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
  }
  ~AnnouncingMonitor() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  void announce(bool added, const std::string& node) {
    // Queued before the byte is written, so whoever the pipe wakes finds the change.
    changes_.push_back({added, node});
    [[maybe_unused]] auto n = ::write(pipe_[1], "x", 1);
  }
  std::vector<std::string> nodes() override { return io_.nodes(); }
  int fd() const override { return pipe_[0]; }
  std::optional<Change> nextChange() override {
    char byte;
    // Empties the whole pipe, then hands out one change. After two announcements the first call
    // eats both bytes, so callers must go on until nullopt to get the second. The pipe is
    // non-blocking, or this loop would hang once it was empty.
    while (::read(pipe_[0], &byte, 1) > 0) {
    }
    if (changes_.empty()) return std::nullopt;
    auto change = changes_.front();
    changes_.pop_front();
    return change;
  }

 private:
  RecordedDeviceIo& io_;
  int pipe_[2] = {-1, -1};
  std::deque<Change> changes_;
};

}  // namespace quintrel::testing
