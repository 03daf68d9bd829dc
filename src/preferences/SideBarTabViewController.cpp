/*
 * Keeps the sidebar buttons, the tab view and the window's sizing in step. Both the initial load
 * and a button press go through selectTab, so the three change together.
 */
#include "preferences/SideBarTabViewController.h"

#include "base/Precondition.h"

namespace quintrel {

SideBarTabViewController::SideBarTabViewController(SideBarViews views)
    : views_(views),
      buttons_{&views.seekButton, &views.hyperButton, &views.presetsButton,
               &views.settingsButton} {}

void SideBarTabViewController::viewDidLoad() { selectTab(0); }

void SideBarTabViewController::selectTab(int tag) {
  // Two bounds are needed: kTabCount protects the index into buttons_, and itemCount protects the
  // calls on the tab view.
  QUINTREL_PRECONDITION(tag >= 0 && tag < kTabCount && tag < views_.tabView.itemCount(),
                        "a sidebar button's tag names a tab");
  views_.tabView.selectItem(tag);
  const bool labelled = !views_.tabView.itemLabel(tag).empty();
  views_.window.setResizable(!labelled);
  views_.window.setHeightConstraintPriority(labelled ? kFixedHeightPriority
                                                     : kFreeHeightPriority);
  // Every button is set, not just the pressed one, which also clears the previous mark.
  for (int i = 0; i < kTabCount; ++i) buttons_[static_cast<std::size_t>(i)]->setOn(i == tag);
}

}  // namespace quintrel
