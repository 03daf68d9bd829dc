/*
 * Makes the about window on the first showing and brings the same one back later.
 */
#include "preferences/AboutWindowController.h"

#include "base/Precondition.h"
#include "ports/PreferencesWindowFactory.h"

namespace quintrel {

AboutWindowController::AboutWindowController(const BundleInfo& bundle,
                                             PreferencesWindowFactory& factory)
    : bundle_(bundle), factory_(factory) {}

AboutWindowController::~AboutWindowController() = default;

void AboutWindowController::show() {
  if (!window_) {
    window_ = factory_.makeAboutWindow();
    QUINTREL_PRECONDITION(window_ != nullptr, "the interface description has the about window");
    // The content works on views that belong to the window, so the window is made first. Its
    // fields are filled once, before it is first shown.
    content_ = std::make_unique<AboutViewController>(bundle_, window_->aboutViews());
    content_->viewDidLoad();
  }
  window_->show();
}

}  // namespace quintrel
