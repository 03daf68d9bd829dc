#pragma once

#include <array>

#include "ports/SideBarViews.h"

namespace quintrel {

// The preferences window's content: a sidebar of tab buttons over the tab view. Pressing a
// button selects its tab, marks that button alone, and lets the window be resized only on
// tabs without a label. Main thread.
class SideBarTabViewController {
 public:
  static constexpr int kTabCount = 4;
  // Priorities of the content's height constraint: a labelled tab fixes the window's height,
  // an unlabelled one leaves it to the user.
  static constexpr float kFixedHeightPriority = 748;
  static constexpr float kFreeHeightPriority = 250;

  explicit SideBarTabViewController(SideBarViews views);

  // Marks the first tab's button and sizes the window for it.
  void viewDidLoad();
  // `tag` is the pressed button's tag, the index of its tab.
  void selectTab(int tag);

 private:
  SideBarViews views_;
  // Seek, hyper key, presets, settings: the tab order.
  std::array<CheckboxView*, kTabCount> buttons_;
};

}  // namespace quintrel
