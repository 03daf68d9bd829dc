#pragma once

#include <memory>
#include <string>

#include "ports/AccessibilityGuideWindow.h"

namespace quintrel {

class ApplicationHost;

// The guide window while the program may not use the input devices it remaps: it says what is
// missing and how to grant it, and its button opens the setup instructions. Everything else
// works meanwhile (windows, seek, settings), so closing the window only dismisses it; it does
// not come back during this run. Main thread only.
class DeviceAccessGuide : public AccessibilityGuideEvents {
 public:
  static constexpr const char* kButtonTitle = "Open Setup Instructions";

  DeviceAccessGuide(AccessibilityGuideWindowFactory& windows, ApplicationHost& application);
  ~DeviceAccessGuide() override;
  DeviceAccessGuide(const DeviceAccessGuide&) = delete;
  DeviceAccessGuide& operator=(const DeviceAccessGuide&) = delete;

  // Shows the window with `explanation`, or puts the new text in the one shown.
  void show(const std::string& explanation);
  // Access is there: the window goes.
  void close();
  bool shown() const { return window_ != nullptr && !dismissed_; }

  void openSettingsPressed() override;
  void closePressed() override;

 private:
  AccessibilityGuideWindowFactory& windows_;
  ApplicationHost& application_;
  std::shared_ptr<AccessibilityGuideWindow> window_;
  bool dismissed_ = false;
};

}  // namespace quintrel
