#include "InputDaemon.h"

#include <linux/input-event-codes.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backends/linux/InputDeviceAccess.h"
#include "logging/ConsoleDestination.h"

namespace quintrel {
namespace {

constexpr Duration kAccessCheckInterval{0.3};
constexpr Duration kListenerStart{0.45};
constexpr auto kReleaseLinger = std::chrono::milliseconds(100);
// The chord users of remappers know for getting their keyboard back whatever the settings do.
const std::vector<LinuxKeyCode> kEmergencyChord{KEY_BACKSPACE, KEY_ESC, KEY_ENTER};

}  // namespace

InputDaemon::InputDaemon(Options options)
    : options_(std::move(options)),
      store_([this](const std::string& line) { logging_.error(line); }, options_.settings) {
  auto console = std::make_shared<ConsoleDestination>(runtime_, systemLog_);
  console->useNSLog = true;  // standard error: the journal of a user service
  console->minLevel = options_.verbose ? LogLevel::debug : LogLevel::info;
  logging_.addDestination(console);
  touchpads_.setChangeCallback(
      [this](const EvdevTouchpad& touchpad, bool added) { touchpadChanged(touchpad, added); });
  machine_.setEmergencyChord(kEmergencyChord, [this] {
    emergency_ = true;
    stop();
  });
}

InputDaemon::~InputDaemon() {
  if (loop_) loop_->stop();
  deviceListener_.reset();
  pipeline_.reset();
  machine_.releaseAll();
  logging_.flush();
  logging_.removeAllDestinations();
}

void InputDaemon::stop() { runtime_.quitMainLoop(); }

int InputDaemon::run() {
  logging_.info("Quintrel input: settings from " + options_.settings.string());
  std::string error;
  monitor_ = UdevInputDeviceMonitor::create(error);
  if (!monitor_) {
    logging_.error("Input devices cannot be listed: " + error);
    logging_.flush();
    return 1;
  }
  if (!monitor_->followsUdevd()) {
    logging_.info("No udev daemon: following the kernel's device announcements");
  }
  settingsSync_ = std::make_unique<SettingsFileSync>(settingsWatcher_, options_.settings, store_,
                                                     defaults_, runtime_.mainQueue(),
                                                     [this] { settingsChanged(); });
  runtime_.mainQueue().async([this] { checkAccess(); });
  mainLoopRunning_ = true;
  runtime_.runMainLoop();
  mainLoopRunning_ = false;

  settingsSync_.reset();
  // The reading thread ends first, so that nothing is typed after the keys are let go.
  if (loop_) loop_->stop();
  deviceListener_.reset();
  pipeline_.reset();
  machine_.releaseAll();
  // Readers of the virtual keyboard (the desktop) take the releases in before the device goes:
  // the kernel drops what a reader has not read yet when a device is removed.
  std::this_thread::sleep_for(kReleaseLinger);
  if (emergency_) {
    logging_.info("Emergency exit chord: every keyboard let go, stopped");
  } else {
    logging_.info("Stopped: every keyboard let go, no key held");
  }
  logging_.flush();
  return status_;
}

// Each changed setting has announced itself; what reads settings only at certain moments (the
// kernel keymap, the listener, the event mask) is brought up to date as the preferences do.
void InputDaemon::settingsChanged() {
  logging_.info("Settings changed in " + options_.settings.string());
  if (!pipeline_) return;
  pipeline_->keyRemap().applyKeyRemaps();
  runtime_.notifications().post("presetsUpdated");
  runtime_.notifications().post("updateEventMask");
}

void InputDaemon::checkAccess() {
  const auto report = InputDeviceAccess::check(io_, options_.uinputPath, monitor_->nodes());
  if (!report.granted) {
    if (report.explanation != lastAccessProblem_) logging_.error(report.explanation);
    lastAccessProblem_ = report.explanation;
    runtime_.mainQueue().asyncAfter(kAccessCheckInterval, [this] { checkAccess(); });
    return;
  }
  if (!lastAccessProblem_.empty()) logging_.info("Input devices may be used now");
  lastAccessProblem_.clear();
  startInput();
}

void InputDaemon::startInput() {
  const bool touch = defaults_.usePrivateFramework().value();
  loop_ = std::make_unique<InputDeviceLoop>(io_, *monitor_, machine_, logging_,
                                            touch ? &touchpads_ : nullptr);
  std::string error;
  if (!loop_->open(options_.uinputPath, error)) {
    logging_.error("Virtual keyboard: " + error);
    loop_.reset();
    status_ = 1;
    stop();
    return;
  }
  pipeline_ = std::make_unique<KeyboardPipeline>(env_, nullptr, nullptr);
  pipeline_->start();
  if (touch) startTouch();
  loop_->start();
  // The pipeline starts the HID listener 400 ms after the tap: running means both.
  runtime_.mainQueue().asyncAfter(kListenerStart, [this] {
    const auto keyboards = machine_.keyboardPaths().size();
    logging_.info("Running with " + std::to_string(keyboards) +
                  (keyboards == 1 ? " keyboard" : " keyboards") +
                  "; Backspace+Escape+Enter held together stops it");
  });
}

void InputDaemon::startTouch() {
  recognizer_ = std::make_unique<OneDrawRecognizer>(
      OneDrawServices{defaults_, keyState_, machine_.poster(), statusImage_, runtime_.mainQueue(),
                      haptics_, pointer_},
      true);
  KeyboardHID* hid = &pipeline_->keyboardHID();
  touchServices_ = std::make_unique<TouchServices>(
      TouchServices{runtime_, defaults_, systemLog_, touchpads_, machine_.hid(), *recognizer_,
                    nullptr, [hid] { return hid->disabled(); }});
  deviceListener_ = std::make_unique<DeviceListener>(*touchServices_, machineModel_);
  touchpads_.start();
}

// Runs on the thread that found the change (the device loop's, or the touchpads' own when a
// read finds one gone).
void InputDaemon::touchpadChanged(const EvdevTouchpad& touchpad, bool added) {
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
// main queue; the key goes on once that work ran. A main queue that stopped, or is busy for
// long, does not hold typing up.
void InputDaemon::settle() {
  if (!mainLoopRunning_.load() || runtime_.mainQueue().isCurrent()) return;
  struct Barrier {
    std::mutex mutex;
    std::condition_variable reached;
    bool done = false;
  };
  auto barrier = std::make_shared<Barrier>();
  runtime_.mainQueue().async([barrier] {
    std::lock_guard lock(barrier->mutex);
    barrier->done = true;
    barrier->reached.notify_all();
  });
  std::unique_lock lock(barrier->mutex);
  barrier->reached.wait_for(lock, std::chrono::milliseconds(200), [&] { return barrier->done; });
}

}  // namespace quintrel
