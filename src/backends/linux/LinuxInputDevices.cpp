#include "backends/linux/LinuxInputDevices.h"

#include <linux/input-event-codes.h>

#include <chrono>

#include "logging/Logging.h"

namespace quintrel {

LinuxInputDevices::LinuxInputDevices(DeviceIo& io, Scheduler& mainQueue, Logging& logging,
                                     SystemLog& systemLog)
    : io_(io),
      mainQueue_(mainQueue),
      logging_(logging),
      machine_(io, [this] { settle(); }),
      touchpads_(io, systemLog) {
  touchpads_.setChangeCallback(
      [this](const EvdevTouchpad& touchpad, bool added) { touchpadChanged(touchpad, added); });
}

LinuxInputDevices::~LinuxInputDevices() {
  if (pendingCheck_) pendingCheck_->cancel();
  stop();
  touchpads_.setChangeCallback({});
}

void LinuxInputDevices::waitForAccess(InputDeviceMonitor& monitor, std::string uinputPath,
                                      std::function<void(const InputDeviceAccess::Report&)> missing,
                                      std::function<void()> granted) {
  monitor_ = &monitor;
  uinputPath_ = std::move(uinputPath);
  accessMissing_ = std::move(missing);
  accessGranted_ = std::move(granted);
  lastAccessProblem_.clear();
  if (pendingCheck_) pendingCheck_->cancel();
  checkAccess();
}

void LinuxInputDevices::checkAccess() {
  pendingCheck_.reset();
  const auto report = InputDeviceAccess::check(io_, uinputPath_, monitor_->nodes());
  if (!report.granted) {
    if (report.explanation != lastAccessProblem_ && accessMissing_) accessMissing_(report);
    lastAccessProblem_ = report.explanation;
    pendingCheck_ = mainQueue_.asyncAfter(kAccessCheckInterval, [this] { checkAccess(); });
    return;
  }
  if (!lastAccessProblem_.empty()) logging_.info("Input devices may be used now");
  lastAccessProblem_.clear();
  auto granted = std::move(accessGranted_);
  accessGranted_ = nullptr;
  if (granted) granted();
}

bool LinuxInputDevices::open(bool readTouchpads, std::string& error) {
  if (loop_) return true;
  readTouchpads_ = readTouchpads;
  loop_ = std::make_unique<InputDeviceLoop>(io_, *monitor_, machine_, logging_,
                                            readTouchpads ? &touchpads_ : nullptr);
  if (!loop_->open(uinputPath_, error)) {
    loop_.reset();
    return false;
  }
  return true;
}

void LinuxInputDevices::start() {
  if (!loop_ || started_) return;
  started_ = true;
  if (readTouchpads_) touchpads_.start();
  loop_->start();
}

void LinuxInputDevices::stop() {
  // The reading thread ends first, so that nothing is typed after the keys are let go.
  if (loop_) loop_->stop();
  started_ = false;
  machine_.releaseAll();
}

void LinuxInputDevices::setEmergencyExit(std::function<void()> handler) {
  machine_.setEmergencyChord({KEY_BACKSPACE, KEY_ESC, KEY_ENTER}, std::move(handler));
}

// Runs on the thread that found the change (the device loop's, or the touchpads' own when a
// read finds one gone).
void LinuxInputDevices::touchpadChanged(const EvdevTouchpad& touchpad, bool added) {
  std::lock_guard lock(touchHidMutex_);
  if (added) {
    auto device = std::make_shared<const HidDevice>(touchpad.identity().hidDevice());
    touchHid_[touchpad.path()] = device;
    machine_.hid().addDevice(device);
    logging_.info("Touchpad " + touchpad.path() + " read");
  } else if (auto it = touchHid_.find(touchpad.path()); it != touchHid_.end()) {
    machine_.hid().removeDevice(it->second);
    touchHid_.erase(it);
    logging_.info("Touchpad " + touchpad.path() + " unplugged");
  }
}

// A key read from a keyboard is first seen by the HID listeners, which queue their work on the
// main queue; the key goes on once that work ran. A main queue that is not served, or is busy
// for long, does not hold typing up.
void LinuxInputDevices::settle() {
  if (!mainQueueServed_.load() || mainQueue_.isCurrent()) return;
  mainQueueReached_.pass(std::chrono::milliseconds(kSettleTimeoutMs));
}

}  // namespace quintrel
