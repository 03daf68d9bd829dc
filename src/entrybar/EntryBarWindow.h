#pragma once

#include <map>
#include <optional>
#include <string>

#include "ports/EntryBarPanel.h"
#include "ports/EntryBarScreens.h"

namespace quintrel {

class EntryBarDelegate;
class EntryBarViewController;
class EntryBarWindowController;

// The bar's floating panel: open while shown, closes itself when it stops being key,
// remembers its last frame on each screen and tells user moves from its own.
class EntryBarWindow final : public EntryBarPanelEvents {
 public:
  // Marks the bar's own moves for as long as it lives, so they are not reported as the
  // user's.
  class ProgrammaticMove {
   public:
    explicit ProgrammaticMove(EntryBarWindow& window)
        : window_(window), previous_(window.programmaticMove_) {
      window_.programmaticMove_ = true;
    }
    ~ProgrammaticMove() { window_.programmaticMove_ = previous_; }
    ProgrammaticMove(const ProgrammaticMove&) = delete;
    ProgrammaticMove& operator=(const ProgrammaticMove&) = delete;

   private:
    EntryBarWindow& window_;
    bool previous_;
  };

  EntryBarWindow(EntryBarWindowController& controller, EntryBarPanel& panel,
                 EntryBarScreens& screens);
  ~EntryBarWindow() override;
  EntryBarWindow(const EntryBarWindow&) = delete;
  EntryBarWindow& operator=(const EntryBarWindow&) = delete;

  void setContentViewController(EntryBarViewController* viewController);
  void setDelegate(EntryBarDelegate* delegate) { delegate_ = delegate; }

  EntryBarPanel& panel() { return panel_; }
  const EntryBarPanel& panel() const { return panel_; }
  bool isOpen() const { return isOpen_; }
  void setOpen(bool open) { isOpen_ = open; }
  bool programmaticMove() const { return programmaticMove_; }
  // The bar's last frame on each screen it was closed on, by screen id.
  const std::map<std::string, EntryBarRect>& cachedFrames() const { return cachedFrames_; }
  std::optional<EntryBarRect> cachedFrame(const std::string& screenId) const;

  // Remembers the frame under the main screen, hides the panel and tells the delegate.
  // Closing a closed bar does nothing.
  void close();

  void panelDidBecomeKey() override;
  void panelDidResignKey() override;
  void panelWillMove() override { reportMove(); }
  void panelDidMove() override { reportMove(); }
  std::optional<EntryBarKeyEvent> keyDown(const EntryBarKeyEvent& event) override;
  void flagsChanged(const EntryBarKeyEvent& event) override;

 private:
  void reportMove();

  EntryBarWindowController& controller_;
  EntryBarPanel& panel_;
  EntryBarScreens& screens_;
  EntryBarViewController* viewController_ = nullptr;
  EntryBarDelegate* delegate_ = nullptr;
  bool isOpen_ = false;
  bool programmaticMove_ = false;
  std::map<std::string, EntryBarRect> cachedFrames_;
};

}  // namespace quintrel
