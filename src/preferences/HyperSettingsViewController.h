#pragma once

#include <string>

#include "base/NotificationCenter.h"
#include "keyboard/CapsLockUse.h"
#include "keyboard/EventFlags.h"
#include "ports/HyperSettingsViews.h"
#include "preferences/InfoPopover.h"
#include "preferences/PreferencesEnvironment.h"

namespace quintrel {

class IntDefault;
class OptionalBoolDefault;

// The hyper key tab: which physical keys act as Hyper and Meh, whether Shift belongs to
// Hyper, which mouse events Hyper reaches, and the trackpad slide that acts as Hyper. Every
// control writes one setting and then has the keyboard pipeline pick it up. Main thread.
class HyperSettingsViewController {
 public:
  HyperSettingsViewController(PreferencesEnvironment& env, HyperSettingsViews views);
  HyperSettingsViewController(const HyperSettingsViewController&) = delete;
  HyperSettingsViewController& operator=(const HyperSettingsViewController&) = delete;

  // Fills the controls from the settings and keeps the two remap boxes in step with them.
  void viewDidLoad();

  // Actions; each reads the state of its control.
  void showInfo(const ControlView& sender);
  void toggleShift();
  void toggleClickEvents();
  void toggleDragEvents();
  void toggleMoveEvents();
  void toggleScrollEvents();
  void togglePhysicalKeyRemap();
  void toggleMehKeyRemap();
  void selectPhysicalKey();
  void selectMehKey();
  void toggleTrackpad();
  void selectGesture();
  void toggleChangeMenuBarIcon();
  void toggleHapticFeedback();

  // "⌃⌥⌘⇧" for the modifiers in the set, in that order.
  static std::string title(EventFlags hyper);

 private:
  // Hyper and Meh are handled alike; this names one of them.
  struct KeyRole {
    OptionalBoolDefault& remap;
    IntDefault& keycode;
    CheckboxView& remapCheckbox;
    PopUpView& select;
    ImageView& image;
    CapsLockOwner owner;
  };
  KeyRole hyperRole();
  KeyRole mehRole();

  void toggleRemap(const KeyRole& role);
  void selectKey(const KeyRole& role);
  // A remap of Caps Lock (or of an unlisted key) replaces the Caps Lock remap preset.
  void dropCapsLockRemapIfReplaced(const KeyRole& role);
  void toggleEvents(OptionalBoolDefault& setting, const CheckboxView& box);
  void showKey(const KeyRole& role);
  void showGesture();
  void showTrackpadOptions();

  PreferencesEnvironment& env_;
  HyperSettingsViews views_;
  InfoPopover infoPopover_;
  NotificationCenter::Subscription keyRemapChanged_;
  NotificationCenter::Subscription mehRemapChanged_;
};

}  // namespace quintrel
