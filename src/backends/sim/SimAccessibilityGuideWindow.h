/*
 * Keeps the values the program sets in plain fields and passes simulated button presses to the
 * object given to setEvents. Without such an object the presses do nothing. The pointer is not
 * owned, so its target must outlive the presses or be cleared with setEvents(nullptr).
 */
#pragma once

#include <string>

#include "ports/AccessibilityGuideWindow.h"

namespace quintrel {

// A guide window that keeps what it shows; the test presses its buttons.
class SimAccessibilityGuideWindow : public AccessibilityGuideWindow {
 public:
  void setEvents(AccessibilityGuideEvents* events) override { events_ = events; }
  void setTitlebarTransparent(bool transparent) override { titlebarTransparent_ = transparent; }
  void setPathText(const std::string& text) override { pathText_ = text; }
  void setButtonTitle(const std::string& title) override { buttonTitle_ = title; }
  void setPadlockHidden(bool hidden) override { padlockHidden_ = hidden; }
  void showAndMakeKey() override {
    shown_ = true;
    // Counts calls, not changes: showing a window that is already shown still adds one.
    ++showCount_;
  }
  // Nothing resets closed_, so after show, close and show again both shown() and closed() are
  // true.
  void close() override { shown_ = false; closed_ = true; }
  bool isMiniaturized() const override { return miniaturized_; }
  void deminiaturize() override { miniaturized_ = false; }

  void pressOpenSettings() {
    if (events_) events_->openSettingsPressed();
  }
  // Reports the press and leaves shown_ alone; the window stays shown until close() is called.
  void pressClose() {
    if (events_) events_->closePressed();
  }
  void miniaturize() { miniaturized_ = true; }

  bool shown() const { return shown_; }
  bool closed() const { return closed_; }
  int showCount() const { return showCount_; }
  bool titlebarTransparent() const { return titlebarTransparent_; }
  const std::string& pathText() const { return pathText_; }
  const std::string& buttonTitle() const { return buttonTitle_; }
  bool padlockHidden() const { return padlockHidden_; }

 private:
  AccessibilityGuideEvents* events_ = nullptr;
  bool titlebarTransparent_ = false;
  std::string pathText_ = "Open System Preferences → Security & Privacy → Accessibility";
  std::string buttonTitle_ = "Open System Preferences";
  bool padlockHidden_ = false;
  bool shown_ = false;
  bool closed_ = false;
  bool miniaturized_ = false;
  int showCount_ = 0;
};

}  // namespace quintrel
