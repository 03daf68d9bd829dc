#pragma once

#include <linux/input.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/linux/DeviceIo.h"
#include "backends/linux/EvemuRecording.h"

namespace quintrel {

// Input devices served from their recorded descriptions instead of the kernel, and a uinput
// node whose virtual devices keep what was written to them. Each open file is a real pipe, so
// poll() works on it: events pushed to a device reach every open file of it, or only the one
// holding the grab. A removed device fails reads with ENODEV, as an unplugged one does.
// Keyboards get a USB keymap (scancode 0x70000 + usage) that EVIOCSKEYCODE_V2 can change.
// Thread-safe.
class RecordedDeviceIo : public DeviceIo {
 public:
  static constexpr const char* kUinputPath = "/dev/uinput";

  struct WrittenEvent {
    double time = 0.0;  // the clock's reading when written
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;
  };
  // A device made through the uinput node.
  struct VirtualDevice {
    std::string name;
    std::string node;  // its event node, once created
    std::set<int> eventTypes;
    std::set<int> keys;
    bool destroyed = false;
    std::vector<WrittenEvent> written;
  };

  RecordedDeviceIo();
  ~RecordedDeviceIo() override;
  RecordedDeviceIo(const RecordedDeviceIo&) = delete;
  RecordedDeviceIo& operator=(const RecordedDeviceIo&) = delete;

  // Adds an event node at `path` described by the recording (its events are not played).
  void addDevice(const std::string& path, const EvemuRecording& description,
                 const std::string& physicalPath);
  // Unplugs the device: open files read ENODEV, the node is gone.
  void removeDevice(const std::string& path);
  // Sends one event; EV_KEY codes pass through the device's keymap first. False when the
  // device is gone.
  bool push(const std::string& path, std::uint16_t type, std::uint16_t code, std::int32_t value);
  // A key event followed by SYN_REPORT.
  bool pushKey(const std::string& path, std::uint16_t code, bool down);

  // Nodes that exist now, in the order they were added.
  std::vector<std::string> nodes() const;
  std::optional<std::string> physicalPath(const std::string& path) const;
  std::string nameOf(const std::string& path) const;

  // Opening fails with EACCES while access is denied (for every node when `path` is empty).
  void setDenied(const std::string& path, bool denied);
  // EVIOCSKEYCODE_V2 fails with EINVAL, as on devices whose keymap is fixed.
  void setKeymapFixed(const std::string& path, bool fixed);
  // Takes the device's keymap away, as a device made through uinput has none: EVIOCGKEYCODE_V2
  // fails for every index and key codes are delivered as sent.
  void removeKeymap(const std::string& path);
  bool grabbed(const std::string& path) const;
  int openCount(const std::string& path) const;
  std::uint32_t keycodeOf(const std::string& path, std::uint32_t scancode) const;

  // Times written events; 0 without one.
  void setClock(std::function<double()> clock);
  // Called (outside the lock) after each event written to a virtual device; the device it is
  // given carries no history (`written` is empty: see virtualDevices()).
  void setWriteObserver(std::function<void(const VirtualDevice&, const WrittenEvent&)> observer);
  std::vector<VirtualDevice> virtualDevices() const;

  int open(const std::string& path, int flags) override;
  int close(int fd) override;
  int ioctl(int fd, unsigned long request, void* argument) override;
  ssize_t read(int fd, void* buffer, std::size_t size) override;
  ssize_t write(int fd, const void* buffer, std::size_t size) override;
  bool accessible(const std::string& path) override;

 private:
  struct Device;
  struct OpenFile;

  Device* deviceAt(const std::string& path) const;
  OpenFile* fileOf(int fd) const;
  void deliver(Device& device, const input_event& event);
  void unplug(Device& device);
  int deviceIoctl(OpenFile& file, Device& device, unsigned long request, void* argument);
  int uinputIoctl(OpenFile& file, unsigned long request, void* argument);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Device>> devices_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
  std::vector<VirtualDevice> virtual_;
  std::set<std::string> denied_;
  bool allDenied_ = false;
  int nextEventNumber_ = 100;
  std::function<double()> clock_;
  std::function<void(const VirtualDevice&, const WrittenEvent&)> writeObserver_;
};

}  // namespace quintrel
