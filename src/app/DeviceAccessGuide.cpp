/*
 * Keeps at most one guide window, made by the first show() and reused for later texts until
 * close() releases it, while a press on its close button only sets a flag that turns later show()
 * calls into no-ops.
 */
#include "app/DeviceAccessGuide.h"

#include "ports/ApplicationHost.h"

namespace quintrel {

DeviceAccessGuide::DeviceAccessGuide(AccessibilityGuideWindowFactory& windows,
                                     ApplicationHost& application)
    : windows_(windows), application_(application) {}

DeviceAccessGuide::~DeviceAccessGuide() { close(); }

void DeviceAccessGuide::show(const std::string& explanation) {
  if (dismissed_) return;
  if (!window_) {
    window_ = windows_.makeGuideWindow();
    if (!window_) return;
    window_->setEvents(this);
    window_->setButtonTitle(kButtonTitle);
    window_->setPadlockHidden(true);
  }
  window_->setPathText(explanation);
  window_->showAndMakeKey();
}

void DeviceAccessGuide::close() {
  if (!window_) return;
  // Detached first, so a close reported by the window itself cannot reach closePressed() and mark
  // the guide as dismissed.
  window_->setEvents(nullptr);
  window_->close();
  window_.reset();
}

void DeviceAccessGuide::openSettingsPressed() { application_.openAccessibilitySettings(); }

// The window is closing itself (and may not be destroyed while it does): kept until close().
void DeviceAccessGuide::closePressed() { dismissed_ = true; }

}  // namespace quintrel
