#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/linux/DeviceIo.h"
#include "backends/linux/LinuxKeyTable.h"
#include "keyboard/KeyMappingEntry.h"
#include "ports/HidSystem.h"

namespace quintrel {

// One key change read from a keyboard: the key as the kernel reported it (after its keymap)
// and the key the user pressed (before it, from the scan code).
struct KeyboardKeyEvent {
  LinuxKeyCode code = 0;
  LinuxKeyCode physical = 0;
  std::int32_t value = 0;  // 0 up, 1 down, 2 autorepeat
};

// A physical keyboard opened through evdev: who it is, grabbing it only while no key is held,
// the kernel's keymap (kept as found, so it can be put back) and reading its key changes.
class EvdevKeyboard {
 public:
  enum class ReadResult { ok, wouldBlock, gone };

  // Opens `path`; none (and `error` says why) when it cannot be opened or is no keyboard.
  static std::unique_ptr<EvdevKeyboard> open(DeviceIo& io, const std::string& path,
                                             std::string& error);
  ~EvdevKeyboard();
  EvdevKeyboard(const EvdevKeyboard&) = delete;
  EvdevKeyboard& operator=(const EvdevKeyboard&) = delete;

  // A keyboard is a device with key events and every letter key.
  static bool isKeyboard(DeviceIo& io, int fd);
  // "LocationID": the same number for the same port across reboots, from the physical path.
  static std::uint64_t locationOf(const std::string& physicalPath);

  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }
  int fd() const { return fd_; }
  const std::shared_ptr<const HidDevice>& device() const { return device_; }

  // Grabs unless a key is held (that key's release would never reach anyone). True once grabbed.
  bool grabIfIdle();
  bool grabbed() const { return grabbed_; }
  // Whether the last grab was refused because another program holds the keyboard.
  bool grabbedElsewhere() const { return grabbedElsewhere_; }
  void releaseGrab();
  // Caps Lock's lamp, as the device reports it; none when it cannot be read.
  std::optional<bool> capsLockLed();
  // Shows Caps Lock's lamp on the keyboard.
  void setCapsLockLed(bool on);

  // Writes the mapping into the kernel's keymap, starting from the keymap as found. A key
  // mapped to nothing becomes KEY_UNKNOWN, which desktops ignore but which still tells this
  // program (through the scan code) which key was pressed. False (with the keymap as found)
  // when the device refuses a change.
  bool applyMapping(const std::vector<KeyMappingEntry>& mapping);
  void restoreKeymap();

  // Reads what is waiting; key changes are appended to `out` (which keeps its capacity).
  ReadResult read(std::vector<KeyboardKeyEvent>& out);

 private:
  EvdevKeyboard(DeviceIo& io, int fd, std::string path);
  void loadKeymap();
  LinuxKeyCode physicalKey(LinuxKeyCode reported) const;
  void resync(std::vector<KeyboardKeyEvent>& out);

  DeviceIo& io_;
  int fd_;
  std::string path_;
  std::string name_;
  std::shared_ptr<const HidDevice> device_;
  bool grabbed_ = false;
  bool grabbedElsewhere_ = false;
  // The kernel's keymap as found: (scancode, keycode) by index.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> foundKeymap_;
  // What the applied mapping turned each key into: (destination, source).
  std::vector<std::pair<LinuxKeyCode, LinuxKeyCode>> applied_;
  std::optional<std::uint32_t> lastScan_;
  bool dropped_ = false;
  std::vector<std::uint8_t> held_;
};

}  // namespace quintrel
