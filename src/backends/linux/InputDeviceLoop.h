#pragma once

#include <poll.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "backends/linux/DeviceIo.h"
#include "backends/linux/InputDeviceMonitor.h"
#include "backends/linux/LinuxKeyboardMachine.h"

namespace quintrel {

class EvdevMultitouchFramework;
class Logging;

// Serves the Linux machine's input devices: takes every keyboard there is and every one
// plugged in later (touchpads go to the touchpad framework, which reads them itself), reads
// the keyboards and the virtual keyboard's lamps, and drops a keyboard that goes away. Runs on
// a thread of its own once started; runOnce serves one round on the caller's thread instead.
class InputDeviceLoop {
 public:
  InputDeviceLoop(DeviceIo& io, InputDeviceMonitor& monitor, LinuxKeyboardMachine& keyboards,
                  Logging& logging, EvdevMultitouchFramework* touchpads = nullptr);
  // Stops the thread; the devices stay as they are (the machine lets go of them).
  ~InputDeviceLoop();
  InputDeviceLoop(const InputDeviceLoop&) = delete;
  InputDeviceLoop& operator=(const InputDeviceLoop&) = delete;

  // Makes the virtual keyboard and takes every device there is. False (and `error`) when
  // uinput refuses the virtual keyboard; nothing is grabbed then.
  bool open(const std::string& uinputPath, std::string& error);
  // Takes one node: a keyboard is grabbed (once no key of it is held), a touchpad is handed
  // to the touchpad framework, anything else is left alone.
  void take(const std::string& node);
  // Waits up to `timeoutMs` (-1: for ever) for a device to have something, then serves
  // everything waiting. False when waiting failed.
  bool runOnce(int timeoutMs);

  // Serves on a thread of its own until stop().
  void start();
  void stop();

 private:
  void serveMonitor();

  DeviceIo& io_;
  InputDeviceMonitor& monitor_;
  LinuxKeyboardMachine& keyboards_;
  Logging& logging_;
  EvdevMultitouchFramework* touchpads_;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<pollfd> polled_;  // reused round after round
};

}  // namespace quintrel
