#pragma once

#include <linux/input-event-codes.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backends/linux/DeviceIo.h"
#include "backends/linux/LinuxKeyTable.h"

namespace quintrel {

// The one virtual keyboard everything applications receive comes from, made through uinput.
// It knows which of its keys are down, so that it can let go of all of them.
class UinputKeyboard {
 public:
  static constexpr const char* kName = "Quintrel virtual keyboard";
  static constexpr std::uint16_t kVendor = 0x5154;   // "QT"
  static constexpr std::uint16_t kProduct = 0x0001;

  // None (and `error` says why) when uinput cannot be opened or refuses the device.
  static std::unique_ptr<UinputKeyboard> create(DeviceIo& io, const std::string& path,
                                                std::string& error);
  ~UinputKeyboard();
  UinputKeyboard(const UinputKeyboard&) = delete;
  UinputKeyboard& operator=(const UinputKeyboard&) = delete;

  int fd() const { return fd_; }
  // Writes a key change and its report. A key already down goes down again as an autorepeat;
  // a key that is up is not released again.
  void key(LinuxKeyCode code, bool down);
  bool isDown(LinuxKeyCode code) const;
  bool anyDown() const;
  // Releases every key that is down, but those in `keep`.
  void releaseAll(std::span<const LinuxKeyCode> keep = {});
  // Reads what consumers set on the device; the Caps Lock lamp when it changed.
  std::optional<bool> readCapsLockLed();

 private:
  UinputKeyboard(DeviceIo& io, int fd) : io_(io), fd_(fd), down_(KEY_MAX + 1) {}

  DeviceIo& io_;
  int fd_;
  std::vector<bool> down_;
};

}  // namespace quintrel
