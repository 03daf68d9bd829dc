#pragma once

#include <memory>

#include "base/Scheduler.h"
#include "ports/EntryBarSearchButton.h"

namespace quintrel {

class EntrySearchButton;

// Mouse tracking of the action button. With a menu and longPress, a press held for
// kLongPressDelay pops the menu up and a shorter one is a click; without longPress a press
// pops the menu up at once; without a menu a press is a click. The button stays highlighted
// while the press or the menu lasts.
class EntrySearchButtonCell {
 public:
  static constexpr Duration kLongPressDelay{0.3};

  EntrySearchButtonCell(EntrySearchButton& button, EntryBarSearchButton& view, Scheduler& mainQueue);
  ~EntrySearchButtonCell();
  EntrySearchButtonCell(const EntrySearchButtonCell&) = delete;
  EntrySearchButtonCell& operator=(const EntrySearchButtonCell&) = delete;

  bool longPress() const { return longPress_; }
  void setLongPress(bool longPress) { longPress_ = longPress; }

  void mouseDown(EntryBarMouseButton mouseButton);
  void mouseUp(bool inside);

 private:
  void popUpMenu();

  EntrySearchButton& button_;
  EntryBarSearchButton& view_;
  Scheduler& mainQueue_;
  bool longPress_ = true;
  bool tracking_ = false;  // a press that may still end in a click
  WorkItemHandle pendingMenu_;
};

}  // namespace quintrel
