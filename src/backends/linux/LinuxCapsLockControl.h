#pragma once

#include <functional>

#include "ports/CapsLockControl.h"

namespace quintrel {

// Caps Lock on the Linux machine: the state the virtual keyboard's lamp shows, changed by
// tapping Caps Lock on it. The machine supplies both.
class LinuxCapsLockControl : public CapsLockControl {
 public:
  std::optional<bool> readCapsLock() override { return read_ ? read_() : std::nullopt; }
  bool writeCapsLock(bool on) override { return write_ && write_(on); }

  void setReader(std::function<std::optional<bool>()> read) { read_ = std::move(read); }
  void setWriter(std::function<bool(bool)> write) { write_ = std::move(write); }

 private:
  std::function<std::optional<bool>()> read_;
  std::function<bool(bool)> write_;
};

}  // namespace quintrel
