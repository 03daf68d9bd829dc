/*
 * Connects the hyper key tab's controls to the stored settings. viewDidLoad fills the controls;
 * after that each handler copies its control's state into a setting, then redraws or tells the
 * keyboard and event code where needed. The hyper and meh keys share one set of methods, which
 * work on a KeyRole naming the settings, controls and Caps Lock owner to use. Settings are written
 * before anything that reads them back, and a choice of Caps Lock is cleared with the user before
 * it is stored.
 */
#include "preferences/HyperSettingsViewController.h"

#include "keyboard/HidUsageTables.h"
#include "keyboard/HyperFlags.h"
#include "keyboard/PhysicalKey.h"
#include "preferences/CapsLockConflict.h"
#include "preferences/KeyImages.h"
#include "preferences/KeyboardControl.h"
#include "preferences/PreferenceMenus.h"
#include "preferences/SwitchBox.h"
#include "settings/Defaults.h"

namespace quintrel {

HyperSettingsViewController::HyperSettingsViewController(PreferencesEnvironment& env,
                                                         HyperSettingsViews views)
    : env_(env), views_(views), infoPopover_(views.popovers, "Info") {}

// Appends a symbol for each modifier present, in a fixed order whatever the bits' order: control,
// option and command give "⌃⌥⌘", and adding shift gives "⌃⌥⌘⇧".
std::string HyperSettingsViewController::title(EventFlags hyper) {
  std::string text;
  if (hyper & EventFlag::control) text += "⌃";
  if (hyper & EventFlag::option) text += "⌥";
  if (hyper & EventFlag::command) text += "⌘";
  if (hyper & EventFlag::shift) text += "⇧";
  return text;
}

// The initialisers go by position, so this and mehRole() must list the same kinds of things in the
// same order.
HyperSettingsViewController::KeyRole HyperSettingsViewController::hyperRole() {
  return {env_.defaults.keyRemap(),   env_.defaults.physicalKeycode(), views_.keyRemapCheckbox,
          views_.physicalKeySelect,   views_.physicalKeyImage,         CapsLockOwner::hyper};
}

HyperSettingsViewController::KeyRole HyperSettingsViewController::mehRole() {
  return {env_.defaults.mehRemap(), env_.defaults.mehKeycode(), views_.mehRemapCheckbox,
          views_.mehKeySelect,      views_.mehKeyImage,         CapsLockOwner::meh};
}

void HyperSettingsViewController::viewDidLoad() {
  Defaults& d = env_.defaults;
  views_.titleLabel.setText(title(env_.hyperFlags.hyper()));
  views_.includeShiftCheckbox.setOn((env_.hyperFlags.hyper() & EventFlag::shift) != 0);

  for (const KeyRole& role : {hyperRole(), mehRole()}) {
    // The items come before showKey(), which can only select a tag that is already in the menu.
    role.select.setItems(PreferenceMenus::physicalKeys());
    SwitchBox::show(role.remapCheckbox, role.remap);
    showKey(role);
  }

  SwitchBox::show(views_.trackpadCheckbox, d.oneSwipeFromTop());
  // As with the keys, the menu is filled before showGesture() selects from it.
  views_.trackpadGestureSelect.setItems(PreferenceMenus::gestures());
  showGesture();
  showTrackpadOptions();
  SwitchBox::show(views_.changeMenuBarIconCheckbox, d.changeMenuBarIcon());
  SwitchBox::show(views_.hapticFeedbackCheckbox, d.hapticFeedback());

  // Clicks are reached unless switched off; the other event kinds only when switched on.
  views_.clickEventsCheckbox.setOn(d.applyToClick().isNotOff());
  SwitchBox::show(views_.dragEventsCheckbox, d.applyToDrag());
  SwitchBox::show(views_.moveEventsCheckbox, d.applyToMove());
  SwitchBox::show(views_.scrollEventsCheckbox, d.applyToScroll());

  // Other tabs switch these off when they take Caps Lock.
  keyRemapChanged_ = d.keyRemap().onChange(
      [this](const Notification&) { SwitchBox::show(views_.keyRemapCheckbox, env_.defaults.keyRemap()); });
  mehRemapChanged_ = d.mehRemap().onChange(
      [this](const Notification&) { SwitchBox::show(views_.mehRemapCheckbox, env_.defaults.mehRemap()); });
}

void HyperSettingsViewController::showInfo(const ControlView& sender) { infoPopover_.show(sender); }

void HyperSettingsViewController::toggleShift() {
  env_.hyperFlags.setShiftIncluded(views_.includeShiftCheckbox.isOn());
  // The title is built from the flags as they stand after the change, not from the checkbox.
  views_.titleLabel.setText(title(env_.hyperFlags.hyper()));
}

// Shared by the four event checkboxes. The setting is stored before the notification goes out, so
// that a receiver reading it finds the new value.
void HyperSettingsViewController::toggleEvents(OptionalBoolDefault& setting,
                                               const CheckboxView& box) {
  SwitchBox::store(box, setting);
  env_.notifications.post("updateEventMask");
}

void HyperSettingsViewController::toggleClickEvents() {
  toggleEvents(env_.defaults.applyToClick(), views_.clickEventsCheckbox);
}
void HyperSettingsViewController::toggleDragEvents() {
  toggleEvents(env_.defaults.applyToDrag(), views_.dragEventsCheckbox);
}
void HyperSettingsViewController::toggleMoveEvents() {
  toggleEvents(env_.defaults.applyToMove(), views_.moveEventsCheckbox);
}
void HyperSettingsViewController::toggleScrollEvents() {
  toggleEvents(env_.defaults.applyToScroll(), views_.scrollEventsCheckbox);
}

void HyperSettingsViewController::togglePhysicalKeyRemap() { toggleRemap(hyperRole()); }
void HyperSettingsViewController::toggleMehKeyRemap() { toggleRemap(mehRole()); }
void HyperSettingsViewController::selectPhysicalKey() { selectKey(hyperRole()); }
void HyperSettingsViewController::selectMehKey() { selectKey(mehRole()); }

// Switches the Caps Lock remap off when this role's remap is on and its key is Caps Lock or is not
// in the physical key list. It reads the stored settings, so callers store the new state first.
void HyperSettingsViewController::dropCapsLockRemapIfReplaced(const KeyRole& role) {
  if (!role.remap.isOn()) return;
  const std::int64_t key = role.keycode.value();
  // The range is tested before the cast, which could otherwise turn an oversized or negative
  // number into some other key's usage. A stored -1 thus counts as not listed.
  const bool listed = key >= 0 && key <= UINT32_MAX && physicalKeyIndex(static_cast<HidUsage>(key));
  if (key == HidKey::capsLock || !listed) {
    env_.defaults.capsLockRemapped().set(OptionalBool::userDisabled);
  }
}

// The checkbox already shows the user's choice when this runs, while the setting still has the old
// one. The question comes up only when switching on with Caps Lock as the key.
void HyperSettingsViewController::toggleRemap(const KeyRole& role) {
  if (role.remapCheckbox.isOn() && role.keycode.value() == HidKey::capsLock) {
    if (!CapsLockConflict::mayTake(env_.defaults, env_.alerts)) {
      // Nothing has been stored yet, so putting the box back is all that cancelling takes.
      role.remapCheckbox.setOn(false);
      return;
    }
    CapsLockConflict::giveTo(env_.defaults, role.owner);
  }
  SwitchBox::store(role.remapCheckbox, role.remap);
  dropCapsLockRemapIfReplaced(role);
  // Mapping, listener, then the mapping once more so that it has the last word.
  env_.keyboard.applyKeyRemaps();
  env_.keyboard.refreshListening();
  env_.keyboard.applyKeyRemaps();
}

void HyperSettingsViewController::selectKey(const KeyRole& role) {
  const auto tag = role.select.selectedTag();
  // Picking the current key again ends here, without a question or a new mapping.
  if (!tag || *tag == role.keycode.value()) return;
  // With the remap off, Caps Lock can be chosen without a question; toggleRemap() asks when the
  // remap is switched on.
  if (role.remap.isOn() && *tag == HidKey::capsLock) {
    if (!CapsLockConflict::mayTake(env_.defaults, env_.alerts)) {
      // The menu has already moved to Caps Lock, so the stored key is selected again.
      role.select.selectItem(role.keycode.value());
      return;
    }
    CapsLockConflict::giveTo(env_.defaults, role.owner);
  }
  role.keycode.set(*tag);
  showKey(role);
  dropCapsLockRemapIfReplaced(role);
  env_.keyboard.applyKeyRemaps();
}

// Draws both picture and menu from the stored key, so a new key must be set before the call. A key
// with no menu item leaves nothing selected.
void HyperSettingsViewController::showKey(const KeyRole& role) {
  role.image.setImageName(KeyImages::forKey(role.keycode.value()));
  role.select.selectItem(role.keycode.value());
}

void HyperSettingsViewController::toggleTrackpad() {
  Defaults& d = env_.defaults;
  SwitchBox::store(views_.trackpadCheckbox, d.oneSwipeFromTop());
  // Reads the setting just stored, so it has to follow the store.
  showTrackpadOptions();
  // With usePrivateFramework on, a notification goes out only when the gesture is switched on;
  // otherwise the event mask is updated for both directions.
  if (d.usePrivateFramework().value()) {
    if (d.oneSwipeFromTop().isOn()) env_.notifications.post("startDeviceListener");
  } else {
    env_.notifications.post("updateEventMask");
  }
}

// The two options are shown only while the swipe is on. Hiding them leaves their settings as they
// were.
void HyperSettingsViewController::showTrackpadOptions() {
  const bool hidden = !env_.defaults.oneSwipeFromTop().isOn();
  views_.changeMenuBarIconCheckbox.setHidden(hidden);
  views_.hapticFeedbackCheckbox.setHidden(hidden);
}

void HyperSettingsViewController::selectGesture() {
  const auto tag = views_.trackpadGestureSelect.selectedTag();
  // Without a selection the stored gesture stays as it is.
  if (!tag) return;
  env_.defaults.gestures().set(*tag);
  showGesture();
}

// Draws menu and picture from one read of the setting, so that the two agree.
void HyperSettingsViewController::showGesture() {
  const std::int64_t gestures = env_.defaults.gestures().value();
  views_.trackpadGestureSelect.selectItem(gestures);
  views_.trackpadGestureImageView.setImageName(KeyImages::forGesture(gestures));
}

void HyperSettingsViewController::toggleChangeMenuBarIcon() {
  SwitchBox::store(views_.changeMenuBarIconCheckbox, env_.defaults.changeMenuBarIcon());
}

void HyperSettingsViewController::toggleHapticFeedback() {
  SwitchBox::store(views_.hapticFeedbackCheckbox, env_.defaults.hapticFeedback());
}

}  // namespace quintrel
