#pragma once

#include <memory>
#include <optional>
#include <set>

#include "keyboard/KeyboardDevice.h"
#include "keyboard/KeyboardEnvironment.h"

namespace quintrel {

class HidDevice;
class HidManager;

// Watches keyboards come and go, so that a keyboard connected later gets the driver mapping
// too: posts "keyboardAddedOrRemoved" after a new keyboard settles and when one leaves.
class KeyboardListener {
 public:
  explicit KeyboardListener(KeyboardEnvironment& env);
  ~KeyboardListener();
  KeyboardListener(const KeyboardListener&) = delete;
  KeyboardListener& operator=(const KeyboardListener&) = delete;

  // Starts watching; later calls do nothing.
  void start();
  bool listening() const { return listening_; }
  const std::set<KeyboardDevice>& keyboardDevices() const { return keyboardDevices_; }

  // The device's identity; none when one of the three properties is missing or mistyped.
  static std::optional<KeyboardDevice> identify(const HidDevice& device);

 private:
  void deviceMatched(const HidDevice& device);
  void deviceRemoved(const HidDevice& device);

  KeyboardEnvironment& env_;
  std::shared_ptr<HidManager> ioHidManager_;
  std::set<KeyboardDevice> keyboardDevices_;
  bool listening_ = false;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace quintrel
