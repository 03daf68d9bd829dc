/*
 * Builds the bar's window and view controller, then opens and closes the bar around one modal
 * session. Showing marks the window open, lets the view controller prepare, begins and runs the
 * session, and last makes the panel key. Closing ends the session before the window closes. The
 * session handle is empty whenever no session is running, so closing twice or destroying a closed
 * bar ends nothing twice.
 */
#include "entrybar/EntryBarWindowController.h"

#include <cmath>

#include "base/Precondition.h"

namespace quintrel {

namespace {
bool nonNegative(double value) { return std::isfinite(value) && value >= 0; }
}  // namespace

EntryBarWindowController::EntryBarWindowController(EntryBarOptions options, Runtime& runtime,
                                                   const EntryBarViews& views)
    : options_(std::move(options)), panel_(views.panel) {
  QUINTREL_PRECONDITION(std::isfinite(options_.width) && options_.width > 0,
                        "entry bar width must be positive");
  QUINTREL_PRECONDITION(nonNegative(options_.height) && nonNegative(options_.rowHeight) &&
                            nonNegative(options_.radius) && std::isfinite(options_.relativeWidth),
                        "entry bar sizes must be finite and not negative");
  QUINTREL_PRECONDITION(options_.matchesShown >= 0, "matchesShown cannot be negative");
  // Only NaN is refused here; a negative or infinite time passes.
  QUINTREL_PRECONDITION(!std::isnan(options_.debounceTime), "debounceTime must be a number");

  // The window comes first because the view controller is built with a reference to it; the
  // content link back is made once both exist.
  window_ = std::make_unique<EntryBarWindow>(*this, views.panel, views.screens);
  viewController_ =
      std::make_unique<EntryBarViewController>(*this, options_, runtime, views, *window_);
  window_->setContentViewController(viewController_.get());
  setDelegate(options_.delegate);
  if (options_.persistPosition) panel_.setFrameAutosaveName(AUTOSAVE_NAME);
  panel_.setTitle(options_.windowTitle.value_or(options_.placeholder));
}

EntryBarWindowController::~EntryBarWindowController() {
  endModalSession();
  // The view controller is destroyed before the window, being declared after it, so the window
  // must drop its pointer first.
  window_->setContentViewController(nullptr);
}

void EntryBarWindowController::setDelegate(EntryBarDelegate* delegate) {
  delegate_ = delegate;
  options_.delegate = delegate;
  window_->setDelegate(delegate);
  viewController_->setDelegate(delegate);
}

void EntryBarWindowController::show() {
  if (window_->isOpen()) {
    // A second session would never be ended: close() ends only the one it knows.
    panel_.makeKeyAndOrderFront();
    return;
  }
  window_->setOpen(true);
  viewController_->viewWillAppear();
  modalSession_ = panel_.beginModalSession();
  panel_.runModalSession(*modalSession_);
  panel_.makeKeyAndOrderFront();
}

void EntryBarWindowController::close() {
  endModalSession();
  window_->close();
}

void EntryBarWindowController::toggle() {
  if (isOpen()) {
    close();
  } else {
    show();
  }
}

void EntryBarWindowController::endModalSession() {
  if (!modalSession_) return;
  const EntryBarModalSession session = *modalSession_;
  // Cleared before the panel is told, so a nested call finds no session to end.
  modalSession_.reset();
  panel_.endModalSession(session);
}

}  // namespace quintrel
