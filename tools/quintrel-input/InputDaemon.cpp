#include "InputDaemon.h"

#include <chrono>
#include <thread>

#include "logging/ConsoleDestination.h"

namespace quintrel {
namespace {

constexpr Duration kListenerStart{0.45};
constexpr auto kReleaseLinger = std::chrono::milliseconds(100);

}  // namespace

InputDaemon::InputDaemon(Options options)
    : options_(std::move(options)),
      store_([this](const std::string& line) { logging_.error(line); }, options_.settings) {
  auto console = std::make_shared<ConsoleDestination>(runtime_, systemLog_);
  console->useNSLog = true;  // standard error: the journal of a user service
  console->minLevel = options_.verbose ? LogLevel::debug : LogLevel::info;
  logging_.addDestination(console);
  devices_.setEmergencyExit([this] {
    emergency_ = true;
    stop();
  });
}

InputDaemon::~InputDaemon() {
  devices_.stop();
  deviceListener_.reset();
  pipeline_.reset();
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
  runtime_.mainQueue().async([this] {
    devices_.waitForAccess(
        *monitor_, options_.uinputPath,
        [this](const InputDeviceAccess::Report& report) { logging_.error(report.explanation); },
        [this] { startInput(); });
  });
  devices_.setMainQueueServed(true);
  runtime_.runMainLoop();
  devices_.setMainQueueServed(false);

  settingsSync_.reset();
  devices_.stop();
  deviceListener_.reset();
  pipeline_.reset();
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

void InputDaemon::startInput() {
  const bool touch = defaults_.usePrivateFramework().value();
  std::string error;
  if (!devices_.open(touch, error)) {
    logging_.error("Virtual keyboard: " + error);
    status_ = 1;
    stop();
    return;
  }
  pipeline_ = std::make_unique<KeyboardPipeline>(env_, nullptr, nullptr);
  pipeline_->start();
  if (touch) startTouch();
  devices_.start();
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
      TouchServices{runtime_, defaults_, systemLog_, devices_.touchpads(), machine_.hid(),
                    *recognizer_, nullptr, [hid] { return hid->disabled(); }});
  deviceListener_ = std::make_unique<DeviceListener>(*touchServices_, machineModel_);
}

}  // namespace quintrel
