#pragma once

#include <vector>

#include "ports/PopUpView.h"

namespace quintrel {

// The item lists of the preferences' pop-ups. Tags are what the settings store.
struct PreferenceMenus {
  // Targets of the Caps Lock remap; tags are HID usages for `capsLockKeycode` (-1 silences
  // Caps Lock). 50 items.
  static const std::vector<PopUpItem>& capsLockTargets();
  // Keys a quick press of Caps Lock can type; tags are virtual key codes for
  // `quickHyperKeycode`. 46 items.
  static const std::vector<PopUpItem>& quickPressKeys();
  // The keys that can act as Hyper or Meh, in the physical-key order; tags are HID usages.
  static const std::vector<PopUpItem>& physicalKeys();
  // The seek key: "none" (tag 0) and then the physical keys.
  static const std::vector<PopUpItem>& seekKeys();
  // The one-stroke slides; tags are their raw values.
  static const std::vector<PopUpItem>& gestures();
  // Tags are the raw values of Braces, PasteRemap and StatusIcon.
  static const std::vector<PopUpItem>& braces();
  static const std::vector<PopUpItem>& pasteRemaps();
  static const std::vector<PopUpItem>& statusIcons();
};

}  // namespace quintrel
