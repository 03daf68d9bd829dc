#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backends/linux/DeviceIo.h"
#include "backends/linux/EvdevMultitouchFramework.h"
#include "backends/linux/InputDeviceAccess.h"
#include "backends/linux/InputDeviceLoop.h"
#include "backends/linux/InputDeviceMonitor.h"
#include "backends/linux/LinuxKeyboardMachine.h"
#include "base/QueueBarrier.h"
#include "base/Scheduler.h"

namespace quintrel {

class Logging;
class SystemLog;

// This computer's keyboards and touchpads as one program uses them: waits until the devices
// may be used, then makes the virtual keyboard, takes every keyboard (and reads every touchpad,
// each of which the HID listeners see as a device), follows hot-plug and serves them all on
// threads of their own until stopped. The keyboard ports are the machine's from the start, so
// the pipeline can be built before the devices are there.
class LinuxInputDevices {
 public:
  static constexpr Duration kAccessCheckInterval{0.3};
  // How long a key read waits for the main queue to take in what the HID listeners queued.
  static constexpr int kSettleTimeoutMs = 200;

  LinuxInputDevices(DeviceIo& io, Scheduler& mainQueue, Logging& logging, SystemLog& systemLog);
  // Stops reading and lets go of everything.
  ~LinuxInputDevices();
  LinuxInputDevices(const LinuxInputDevices&) = delete;
  LinuxInputDevices& operator=(const LinuxInputDevices&) = delete;

  LinuxKeyboardMachine& machine() { return machine_; }
  EvdevMultitouchFramework& touchpads() { return touchpads_; }

  // Checks access to the monitor's nodes and the uinput node now and every 0.3 s on the main
  // queue until it is there. `missing` hears each new explanation (not the same one again);
  // `granted` runs once, on the main queue. Main queue only.
  void waitForAccess(InputDeviceMonitor& monitor, std::string uinputPath,
                     std::function<void(const InputDeviceAccess::Report&)> missing,
                     std::function<void()> granted);
  // Makes the virtual keyboard and takes every device there is; touchpads only with
  // `readTouchpads`. False (and `error`) when uinput refuses; nothing is taken then.
  bool open(bool readTouchpads, std::string& error);
  // Reads the devices on threads of their own until stop().
  void start();
  // Ends the reading thread, then releases every grab and every key; keymaps as found.
  void stop();
  bool started() const { return loop_ != nullptr && started_; }

  // Backspace, Escape and Enter held together (the chord users of remappers know for getting
  // their keyboard back whatever the settings do) call `handler`, on the reading thread.
  void setEmergencyExit(std::function<void()> handler);

  // Whether the main queue is being served: a key read waits for it only then.
  void setMainQueueServed(bool served) { mainQueueServed_ = served; }

 private:
  void checkAccess();
  void touchpadChanged(const EvdevTouchpad& touchpad, bool added);
  void settle();

  DeviceIo& io_;
  Scheduler& mainQueue_;
  QueueBarrier mainQueueReached_{mainQueue_};
  Logging& logging_;
  LinuxKeyboardMachine machine_;
  EvdevMultitouchFramework touchpads_;
  InputDeviceMonitor* monitor_ = nullptr;
  std::string uinputPath_;
  std::function<void(const InputDeviceAccess::Report&)> accessMissing_;
  std::function<void()> accessGranted_;
  std::string lastAccessProblem_;
  WorkItemHandle pendingCheck_;
  std::unique_ptr<InputDeviceLoop> loop_;
  bool readTouchpads_ = false;
  bool started_ = false;
  std::atomic<bool> mainQueueServed_{false};
  std::mutex touchHidMutex_;
  std::map<std::string, std::shared_ptr<const HidDevice>> touchHid_;
};

}  // namespace quintrel
