#pragma once

#include <optional>

namespace quintrel {

// The system's Caps Lock state, through the HID system service's parameter connection.
class CapsLockControl {
 public:
  virtual ~CapsLockControl() = default;
  // None when the service cannot be opened or read.
  virtual std::optional<bool> readCapsLock() = 0;
  // False when the service cannot be opened or written.
  virtual bool writeCapsLock(bool on) = 0;
};

}  // namespace quintrel
