#include "app/AccessibilityWindowController.h"

#include "ports/ApplicationHost.h"

namespace quintrel {

namespace {
// Systems from this major version name the pane "System Settings"; older ones keep the texts
// of the interface description.
constexpr int kSystemSettingsVersion = 13;
}  // namespace

AccessibilityWindowController::AccessibilityWindowController(
    std::shared_ptr<AccessibilityGuideWindow> window, ApplicationHost& application)
    : window_(std::move(window)), application_(application) {
  window_->setTitlebarTransparent(true);
  window_->setEvents(this);
  if (application_.systemMajorVersion() >= kSystemSettingsVersion) {
    window_->setPathText(kPathText);
    window_->setButtonTitle(kButtonTitle);
    window_->setPadlockHidden(true);
  }
}

AccessibilityWindowController::~AccessibilityWindowController() { window_->setEvents(nullptr); }

void AccessibilityWindowController::quit() { application_.exitProcess(kCloseExitStatus); }

void AccessibilityWindowController::openSettingsPressed() {
  application_.openAccessibilitySettings();
}

}  // namespace quintrel
