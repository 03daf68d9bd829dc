#pragma once

// Helpers for tests against a real kernel's evdev and uinput (inside the test VM): a source
// keyboard made through uinput, the virtual keyboard's node read back, the daemon as a process.
#include <linux/input.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace quintrel::vm {

// A keyboard made through uinput, the way a USB keyboard appears to the kernel.
class SourceKeyboard {
 public:
  explicit SourceKeyboard(const std::string& name);
  ~SourceKeyboard();
  bool ok() const { return !node_.empty(); }
  const std::string& node() const { return node_; }
  // A key change and its report.
  void key(int code, bool down);
  // An autorepeat of a held key, as the kernel sends one for a keyboard, and its report.
  void repeat(int code);
  // Unplugs it.
  void destroy();

 private:
  int fd_ = -1;
  std::string node_;
};

// A built-in I2C clickpad made through uinput (multitouch protocol B, five slots).
class SourceTouchpad {
 public:
  static constexpr int kWidth = 3200;
  static constexpr int kHeight = 2000;
  SourceTouchpad();
  ~SourceTouchpad();
  bool ok() const { return !node_.empty(); }
  const std::string& node() const { return node_; }
  // One event; a frame ends with EV_SYN, SYN_REPORT.
  void send(int type, int code, int value);
  // Unplugs it.
  void destroy();

 private:
  int fd_ = -1;
  std::string node_;
};

// An event node opened for reading (never grabbing).
class NodeReader {
 public:
  explicit NodeReader(const std::string& node);
  ~NodeReader();
  bool ok() const { return fd_ >= 0; }
  // Reads key events (EV_KEY), appending them to `events`, until `until(events)` holds after
  // one; false when `timeoutMs` passes first or the device is gone.
  bool readKeysUntil(std::vector<input_event>& events, int timeoutMs,
                     const std::function<bool(const std::vector<input_event>&)>& until);
  // The key events that arrive within `windowMs` (for checking that nothing arrives).
  std::vector<input_event> keysWithin(int windowMs);

 private:
  int fd_ = -1;
};

// Whether another process holds the node's grab.
bool grabbedByOther(const std::string& node);
// The event node of the input device with this name, once it exists (waits up to timeoutMs).
std::optional<std::string> nodeNamed(const std::string& name, int timeoutMs);

// The daemon as a child process; its log lines are read from a pipe. With `runAs`, it runs as
// that user and group id instead of root.
class DaemonProcess {
 public:
  DaemonProcess(const std::string& program, const std::string& settingsJson,
                std::optional<uid_t> runAs = std::nullopt);
  ~DaemonProcess();
  bool started() const { return process_->started(); }
  // Reads log lines until one contains `text`; false after `timeoutMs`.
  bool waitForLog(const std::string& text, int timeoutMs) { return process_->waitForOutput(text, timeoutMs); }
  const std::string& log() const { return process_->output(); }
  void signal(int number) { process_->signal(number); }
  // Waits for it to end; its exit status, none after `timeoutMs`.
  std::optional<int> waitForExit(int timeoutMs) { return process_->waitForExit(timeoutMs); }

 private:
  std::string settingsPath_;
  std::unique_ptr<testing::ChildProcess> process_;
};

// Keys held after applying `events` in order.
std::vector<int> keysDown(const std::vector<input_event>& events);

}  // namespace quintrel::vm
