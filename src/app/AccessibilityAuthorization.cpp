/*
 * Holds back the rest of the program until the accessibility permission exists: a request is
 * answered at once when access is there, and otherwise becomes a guide window plus a repeated
 * check on the main queue. The repetition is a chain of one-shot work items, each booking its
 * successor, so at most one is pending. When a check finds access, the window is closed first and
 * the stored callback runs last.
 */
#include "app/AccessibilityAuthorization.h"

#include "ports/Accessibility.h"
#include "ports/ApplicationHost.h"
#include "ports/Workspace.h"

namespace quintrel {

AccessibilityAuthorization::AccessibilityAuthorization(Accessibility& accessibility,
                                                       AccessibilityGuideWindowFactory& windows,
                                                       ApplicationHost& application,
                                                       Workspace& workspace, Scheduler& mainQueue)
    : accessibility_(accessibility),
      windows_(windows),
      application_(application),
      workspace_(workspace),
      mainQueue_(mainQueue) {}

AccessibilityAuthorization::~AccessibilityAuthorization() {
  // The queued lambda holds a plain this, so it must not stay behind when the object goes.
  if (pendingPoll_) pendingPoll_->cancel();
}

bool AccessibilityAuthorization::checkAuthorization(std::function<void()> onAuthorized) {
  if (accessibility_.isProcessTrusted(false)) return true;

  // A second request replaces the first: one window, one poll.
  if (pendingPoll_) pendingPoll_->cancel();
  if (accessibilityWindowController_) accessibilityWindowController_->window().close();
  accessibilityWindowController_.reset();

  onAuthorized_ = std::move(onAuthorized);
  // Without a window the polling goes on alone, and the callback still runs once access is
  // granted.
  if (auto window = windows_.makeGuideWindow()) {
    accessibilityWindowController_ =
        std::make_unique<AccessibilityWindowController>(std::move(window), application_);
  }
  activateApplication();
  if (accessibilityWindowController_) accessibilityWindowController_->window().showAndMakeKey();
  schedulePoll();
  return false;
}

void AccessibilityAuthorization::schedulePoll() {
  pendingPoll_ = mainQueue_.asyncAfter(Duration(kPollInterval), [this] { poll(); });
}

void AccessibilityAuthorization::poll() {
  pendingPoll_.reset();
  if (!accessibility_.isProcessTrusted(false)) {
    schedulePoll();
    return;
  }
  if (accessibilityWindowController_) accessibilityWindowController_->window().close();
  accessibilityWindowController_.reset();
  // Moved to a local because the callback may call checkAuthorization() again and store a new one;
  // the members are already reset by then.
  auto callback = std::move(onAuthorized_);
  onAuthorized_ = nullptr;
  if (callback) callback();
}

void AccessibilityAuthorization::bringToFront() {
  if (accessibilityWindowController_) {
    AccessibilityGuideWindow& window = accessibilityWindowController_->window();
    if (window.isMiniaturized()) window.deminiaturize();
  }
  activateApplication();
}

void AccessibilityAuthorization::quit() { application_.exitProcess(0); }

void AccessibilityAuthorization::activateApplication() {
  workspace_.activate(application_.processId(), true);
}

}  // namespace quintrel
