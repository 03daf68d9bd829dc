#pragma once

#include "base/NotificationCenter.h"
#include "ports/SeekViews.h"
#include "preferences/InfoPopover.h"
#include "preferences/PreferencesEnvironment.h"

namespace quintrel {

class OptionalBoolDefault;

// The seek tab: the global shortcut, the seek key and its hold mode, the accessibility
// source, front-window capture, focusing before clicking, semicolon cycling and the modifier
// click modes. Each action writes one setting; seek reads them when it next needs them or
// through its own change observers. Main thread.
class SeekViewController {
 public:
  // The global shortcut that opens and closes seek.
  static constexpr const char* kShortcutName = "toggleSeek";

  SeekViewController(PreferencesEnvironment& env, SeekViews views);
  SeekViewController(const SeekViewController&) = delete;
  SeekViewController& operator=(const SeekViewController&) = delete;

  void viewDidLoad();

  void selectKeyRemapSeek();
  void toggleHoldMode();
  void toggleAxSeek();
  void toggleOnlyFrontmost();
  void toggleFrontmostFirst();
  void toggleSemicolonCycle();
  void toggleClickMode();
  void showInfo(const ControlView& sender);
  void showAccessibilityInfo(const ControlView& sender);
  void showClickModesInfo(const ControlView& sender);

 private:
  void showSeekKey();

  PreferencesEnvironment& env_;
  SeekViews views_;
  InfoPopover infoPopover_;
  InfoPopover accessibilityInfoPopover_;
  InfoPopover clickModesInfoPopover_;
  NotificationCenter::Subscription seekKeyChanged_;
};

}  // namespace quintrel
