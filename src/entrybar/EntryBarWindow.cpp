/*
 * Tracks whether the bar is open and passes the panel's events on to the view controller, the
 * window controller or the delegate. The bar counts as open once its panel becomes key, and losing
 * key status closes it. Closing stores the panel's frame per screen, which the view controller
 * reads to place the bar at the next showing.
 */
#include "entrybar/EntryBarWindow.h"

#include "entrybar/EntryBarDelegate.h"
#include "entrybar/EntryBarViewController.h"
#include "entrybar/EntryBarWindowController.h"

namespace quintrel {

EntryBarWindow::EntryBarWindow(EntryBarWindowController& controller, EntryBarPanel& panel,
                               EntryBarScreens& screens)
    : controller_(controller), panel_(panel), screens_(screens) {
  panel_.setEvents(this);
}

EntryBarWindow::~EntryBarWindow() { panel_.setEvents(nullptr); }

void EntryBarWindow::setContentViewController(EntryBarViewController* viewController) {
  viewController_ = viewController;
  if (viewController_) viewController_->loadView();
}

std::optional<EntryBarRect> EntryBarWindow::cachedFrame(const std::string& screenId) const {
  const auto found = cachedFrames_.find(screenId);
  if (found == cachedFrames_.end()) return std::nullopt;
  return found->second;
}

void EntryBarWindow::close() {
  if (!isOpen_) return;
  // Filed under the main screen's id, the same one place() looks up. The frame is stored whatever
  // persistPosition says; that option is applied when placing.
  if (const auto screen = screens_.mainScreen()) cachedFrames_[screen->id] = panel_.frame();
  // Not open before hiding: hiding resigns key status, which must not close us a second time.
  isOpen_ = false;
  panel_.orderOut();
  // Told last, when the panel is already hidden and isOpen_ is false.
  if (delegate_) delegate_->entryBarClosed();
}

void EntryBarWindow::panelDidBecomeKey() { isOpen_ = true; }

void EntryBarWindow::panelDidResignKey() {
  // Through the controller, so the modal session ends with the bar.
  if (isOpen_) controller_.close();
}

void EntryBarWindow::reportMove() {
  if (!programmaticMove_ && delegate_) delegate_->entryBarMoved();
}

std::optional<EntryBarKeyEvent> EntryBarWindow::keyDown(const EntryBarKeyEvent& event) {
  // A closed bar, or one without content, hands the event back unchanged.
  if (!isOpen_ || !viewController_) return event;
  return viewController_->keyDown(event);
}

void EntryBarWindow::flagsChanged(const EntryBarKeyEvent& event) {
  if (viewController_) viewController_->flagsChanged(event);
}

}  // namespace quintrel
