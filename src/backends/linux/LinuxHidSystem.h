#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ports/HidSystem.h"

namespace quintrel {

// The HID system of the Linux machine: the keyboards it reads through evdev, reported to every
// manager that is open, scheduled and matches keyboards. Values are delivered on the thread
// that reads the devices; managers may be made and scheduled on any thread. The run loop a
// listener serves has nothing to wait for, so running it returns at once and it counts as
// waiting until it is exited.
class LinuxHidSystem : public HidSystem {
 public:
  LinuxHidSystem();
  ~LinuxHidSystem() override;

  std::unique_ptr<HidManager> createManager() override;
  InputRunLoop& currentRunLoop() override;

  // What open() returns: not permitted while the devices cannot be read.
  void setPermitted(bool permitted);
  void addDevice(std::shared_ptr<const HidDevice> device);
  void removeDevice(const std::shared_ptr<const HidDevice>& device);
  void deliverValue(const HidValue& value);
  // Whether any manager would hear a value now.
  bool anyListening() const;

 private:
  class Manager;
  class Loop;
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<Loop> loop_;
};

}  // namespace quintrel
