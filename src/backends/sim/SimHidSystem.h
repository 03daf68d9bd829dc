#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ports/HidSystem.h"

namespace quintrel {

// The simulated HID system: devices come and go, keys produce input values, and managers that
// are open, scheduled and match a device hear about it. Callbacks run synchronously, as if on
// the thread the manager is scheduled on.
class SimHidSystem : public HidSystem {
 public:
  SimHidSystem();
  ~SimHidSystem() override;

  std::unique_ptr<HidManager> createManager() override;
  InputRunLoop& currentRunLoop() override;

  // What the next open() returns.
  void setOpenResult(HidResult result) { openResult_ = result; }
  // Input values carry this result code (non-zero: a failed read).
  void setValueResult(HidResult result) { valueResult_ = result; }

  void addDevice(std::shared_ptr<const HidDevice> device, HidDeviceMatching kind);
  void removeDevice(const std::shared_ptr<const HidDevice>& device);
  // Sends the value to every manager that is listening to the value's device.
  void deliverValue(const HidValue& value);
  // The run loop the managers are scheduled on exits, as run loops sometimes do.
  void exitRunLoop();

  int createdCount() const { return created_; }
  int openCount() const;
  int scheduledCount() const;
  bool runLoopRunning() const;
  int runLoopRuns() const;

 private:
  class Manager;
  class Loop;
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<Loop> loop_;
  HidResult openResult_ = kHidSuccess;
  HidResult valueResult_ = kHidSuccess;
  int created_ = 0;
};

}  // namespace quintrel
