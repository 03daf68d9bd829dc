#pragma once

#include <functional>

#include "ports/CapsLockControl.h"

namespace quintrel {

// The simulated machine's one Caps Lock state, shared by the Caps Lock key and the service.
class SimCapsLockControl : public CapsLockControl {
 public:
  std::optional<bool> readCapsLock() override;
  bool writeCapsLock(bool on) override;

  bool isOn() const { return on_; }
  // Changes the state as the hardware does (the Caps Lock key) and reports a change.
  void setState(bool on);
  void setUnavailable(bool unavailable) { unavailable_ = unavailable; }
  void setObserver(std::function<void(bool on)> observer) { observer_ = std::move(observer); }
  // Called after a write changed the state, as the system then tells applications.
  void setWriteObserver(std::function<void()> observer) { writeObserver_ = std::move(observer); }
  int writeCount() const { return writes_; }

 private:
  bool on_ = false;
  bool unavailable_ = false;
  int writes_ = 0;
  std::function<void(bool)> observer_;
  std::function<void()> writeObserver_;
};

}  // namespace quintrel
