#pragma once

#include <memory>
#include <optional>

#include "base/Runtime.h"
#include "entrybar/EntryBarOptions.h"
#include "entrybar/EntryBarViewController.h"
#include "entrybar/EntryBarWindow.h"
#include "ports/EntryBarViews.h"

namespace quintrel {

class EntryBarDelegate;

// Makes the bar's view controller and panel and runs the bar's modal session while it is
// shown.
class EntryBarWindowController {
 public:
  static constexpr const char* AUTOSAVE_NAME = "EntryBarWindow";

  EntryBarWindowController(EntryBarOptions options, Runtime& runtime, const EntryBarViews& views);
  ~EntryBarWindowController();
  EntryBarWindowController(const EntryBarWindowController&) = delete;
  EntryBarWindowController& operator=(const EntryBarWindowController&) = delete;

  EntryBarOptions& options() { return options_; }
  const EntryBarOptions& options() const { return options_; }
  EntryBarDelegate* delegate() const { return delegate_; }
  void setDelegate(EntryBarDelegate* delegate);
  const std::optional<EntryBarModalSession>& modalSession() const { return modalSession_; }
  EntryBarWindow& window() { return *window_; }
  const EntryBarWindow& window() const { return *window_; }
  EntryBarViewController& viewController() { return *viewController_; }
  const EntryBarViewController& viewController() const { return *viewController_; }

  // Shows the bar as key in a modal session; when it is open already, only makes it key.
  void show();
  // Ends the modal session and closes the bar.
  void close();
  void toggle();
  bool isOpen() const { return window_->isOpen(); }

 private:
  void endModalSession();

  EntryBarOptions options_;
  EntryBarPanel& panel_;
  EntryBarDelegate* delegate_ = nullptr;
  std::optional<EntryBarModalSession> modalSession_;
  std::unique_ptr<EntryBarWindow> window_;
  std::unique_ptr<EntryBarViewController> viewController_;
};

}  // namespace quintrel
