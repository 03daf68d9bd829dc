/*
 * Moves the presets between their controls and the settings in env_.defaults. viewDidLoad() fills
 * the controls and then subscribes to settings that can change elsewhere; from then on each action
 * stores the state of its control. Where a preset needs it, the action then asks the keyboard to
 * rebuild the mapping or refresh the listener, or posts "presetsUpdated". The store has to come
 * before such a request, because the keyboard works from the settings. Presets that exclude each
 * other ask the user first, and a refusal resets the checkbox before anything is stored.
 */
#include "preferences/PresetsViewController.h"

#include <cmath>
#include <string>

#include "keyboard/HidUsageTables.h"
#include "preferences/CapsLockConflict.h"
#include "preferences/ConflictDialog.h"
#include "preferences/KeyboardControl.h"
#include "preferences/PreferenceMenus.h"
#include "preferences/SwitchBox.h"
#include "settings/Defaults.h"

namespace quintrel {

PresetsViewController::PresetsViewController(PreferencesEnvironment& env, PresetsViews views)
    : env_(env), views_(views) {}

void PresetsViewController::viewDidLoad() {
  Defaults& d = env_.defaults;
  const std::pair<CheckboxView*, OptionalBoolDefault*> boxes[] = {
      {&views_.capsLockRemapCheckbox, &d.capsLockRemapped()},
      {&views_.quickPressCheckbox, &d.executeQuickHyperKey()},
      {&views_.capsSpaceCheckbox, &d.capsSpaceEnter()},
      {&views_.capsWasdCheckbox, &d.capsWasdArrows()},
      {&views_.capsHjklCheckbox, &d.capsHjklArrows()},
      {&views_.applyHyperToArrowsCheckbox, &d.applyHyperToCapsArrows()},
      {&views_.capsHomeSymbolCheckbox, &d.capsHomeSymbol()},
      {&views_.leftRightShiftCheckbox, &d.leftRightShiftToCaps()},
      {&views_.doubleTapShiftCheckbox, &d.doubleShiftToCaps()},
      {&views_.shiftToBraceCheckbox, &d.shiftToBrace()},
      {&views_.shiftDeleteCheckbox, &d.shiftDeleteToForward()},
      {&views_.hyperDeleteCheckbox, &d.hyperDeleteToForward()},
      {&views_.deleteToForwardCheckbox, &d.deleteToForward()},
      {&views_.winKeyRemapCheckbox, &d.winRemap()},
      {&views_.pasteRemapCheckbox, &d.pasteRemapped()},
      {&views_.homeEndCheckbox, &d.homeEndLines()},
  };
  for (const auto& [box, setting] : boxes) SwitchBox::show(*box, *setting);

  // The setting is in seconds and the slider in milliseconds. A float 0.2 times 1000.0 comes out
  // slightly above 200, so it is rounded to give the slider a whole number.
  const double milliseconds = std::lround(d.quickPressTimeout().value() * 1000.0);
  views_.quickPressSlider.setValue(milliseconds);
  showDuration(milliseconds);

  views_.capsLockRemapSelect.setItems(PreferenceMenus::capsLockTargets());
  views_.capsLockRemapSelect.selectItem(d.capsLockKeycode().value());
  views_.capsLockRemapSelect.setCheckedTag(d.capsLockKeycode().value());
  views_.quickPressKeySelect.setItems(PreferenceMenus::quickPressKeys());
  views_.quickPressKeySelect.selectItem(d.quickHyperKeycode().value());
  views_.quickPressKeySelect.setCheckedTag(d.quickHyperKeycode().value());
  views_.shiftToBraceSelect.setItems(PreferenceMenus::braces());
  views_.shiftToBraceSelect.selectItem(rawValue(d.shiftToBraceSelection().value()));
  views_.pasteRemapSelect.setItems(PreferenceMenus::pasteRemaps());
  views_.pasteRemapSelect.selectItem(rawValue(d.pasteRemap().value()));
  showArrowsOption();

  // The posts from this tab arrive here too. The handler only redraws a checkbox and posts nothing
  // itself, so that cannot loop.
  presetsUpdated_ = env_.notifications.subscribe("presetsUpdated", [this](const Notification&) {
    SwitchBox::show(views_.capsLockRemapCheckbox, env_.defaults.capsLockRemapped());
  });
  // The other tabs switch the Caps Lock remap off without announcing presets.
  settingsChanged_.push_back(d.capsLockRemapped().onChange([this](const Notification&) {
    SwitchBox::show(views_.capsLockRemapCheckbox, env_.defaults.capsLockRemapped());
  }));
  // Whether Caps Lock is Hyper or Meh, and whether arrows are on at all, decide if Hyper can
  // be applied to the arrows.
  for (DefaultBase* setting : std::initializer_list<DefaultBase*>{
           &d.mehRemap(), &d.mehKeycode(), &d.keyRemap(), &d.physicalKeycode(),
           &d.capsWasdArrows(), &d.capsHjklArrows()}) {
    settingsChanged_.push_back(
        setting->onChange([this](const Notification&) { showArrowsOption(); }));
  }
}

void PresetsViewController::toggleCapsLockRemap() {
  // Only switching on can clash with another use of Caps Lock; switching off goes straight to the
  // store. On a refusal the method returns before giveTo(), the store and the remap.
  if (views_.capsLockRemapCheckbox.isOn()) {
    if (!CapsLockConflict::mayTake(env_.defaults, env_.alerts)) {
      views_.capsLockRemapCheckbox.setOn(false);
      return;
    }
    CapsLockConflict::giveTo(env_.defaults, CapsLockOwner::capsLockRemap);
  }
  SwitchBox::store(views_.capsLockRemapCheckbox, env_.defaults.capsLockRemapped());
  env_.keyboard.applyKeyRemaps();
}

void PresetsViewController::selectCapsLockRemap() {
  const auto tag = views_.capsLockRemapSelect.selectedTag();
  // Tests whether there is a tag, not its value, so the -1 of "nothing (disable it)" counts as a
  // choice. The key is stored even while the remap is switched off.
  if (!tag) return;
  env_.defaults.capsLockKeycode().set(*tag);
  views_.capsLockRemapSelect.setCheckedTag(*tag);
  env_.keyboard.applyKeyRemaps();
}

void PresetsViewController::toggleWinRemap() {
  SwitchBox::store(views_.winKeyRemapCheckbox, env_.defaults.winRemap());
  env_.keyboard.refreshListening();
}

void PresetsViewController::toggleQuickPress() {
  SwitchBox::store(views_.quickPressCheckbox, env_.defaults.executeQuickHyperKey());
  env_.keyboard.refreshListening();
  env_.keyboard.applyKeyRemaps();
}

void PresetsViewController::selectQuickPressKey() {
  const auto tag = views_.quickPressKeySelect.selectedTag();
  if (!tag) return;
  // Choosing the current key again writes nothing, but the check mark is still set.
  if (*tag != env_.defaults.quickHyperKeycode().value()) env_.defaults.quickHyperKeycode().set(*tag);
  views_.quickPressKeySelect.setCheckedTag(*tag);
}

// The label follows the slider in each phase, while the setting waits for the end: a drag from 200
// to 350 changes the label on the way and stores 0.35 once.
void PresetsViewController::selectQuickPressDuration(SliderPhase phase) {
  const double milliseconds = views_.quickPressSlider.value();
  showDuration(milliseconds);
  if (phase != SliderPhase::ended) return;
  // Narrowed to float before the comparison. The double 0.2 and the float 0.2 are not equal, so
  // without the cast an unmoved 200 ms would look like a change.
  const float seconds = static_cast<float>(milliseconds / 1000.0);
  if (seconds != env_.defaults.quickPressTimeout().value()) {
    env_.defaults.quickPressTimeout().set(seconds);
  }
}

// Rounds for display only: 249.6 reads "250 ms", and the slider keeps its value.
void PresetsViewController::showDuration(double milliseconds) {
  views_.quickPressDurationLabel.setText(std::to_string(std::lround(milliseconds)) + " ms");
}

// The common ending of the Caps Lock combination actions. Call it after the last store, so that
// subscribers and the rebuilt mapping see the final settings.
void PresetsViewController::capsPlusChanged() {
  env_.notifications.post("presetsUpdated");
  env_.keyboard.applyKeyRemaps();
}

void PresetsViewController::toggleCapsSpace() {
  SwitchBox::store(views_.capsSpaceCheckbox, env_.defaults.capsSpaceEnter());
  capsPlusChanged();
}

// WASD and HJKL arrows may be on together, but both exclude the home-row symbols. With the symbols
// on and WASD clicked, consent switches the symbols off and then stores WASD, and one
// capsPlusChanged() covers both writes. A refusal clears the clicked box and leaves the settings
// as they were.
void PresetsViewController::toggleCapsArrows(OptionalBoolDefault& arrows, CheckboxView& box,
                                             const char* text) {
  Defaults& d = env_.defaults;
  if (box.isOn() && d.capsHomeSymbol().isOn()) {
    if (!ConflictDialog::confirm(env_.alerts, "Conflict: Caps lock + home row", text)) {
      box.setOn(false);
      return;
    }
    d.capsHomeSymbol().set(OptionalBool::userDisabled);
    // Cleared by hand because no subscription in this tab watches capsHomeSymbol.
    views_.capsHomeSymbolCheckbox.setOn(false);
  }
  SwitchBox::store(box, arrows);
  capsPlusChanged();
}

void PresetsViewController::toggleCapsWasd() {
  toggleCapsArrows(env_.defaults.capsWasdArrows(), views_.capsWasdCheckbox,
                   "Disable that setting and enable WASD arrows?");
}

void PresetsViewController::toggleCapsHjkl() {
  toggleCapsArrows(env_.defaults.capsHjklArrows(), views_.capsHjklCheckbox,
                   "Disable that setting and enable HJKL arrows?");
}

// The reverse of toggleCapsArrows(): one question covers both arrow sets, whichever of them is on.
void PresetsViewController::toggleCapsHomeSymbol() {
  Defaults& d = env_.defaults;
  if (views_.capsHomeSymbolCheckbox.isOn() &&
      (d.capsWasdArrows().isOn() || d.capsHjklArrows().isOn())) {
    if (!ConflictDialog::confirm(env_.alerts, "Conflict: Caps lock arrows",
                                 "Disable that setting and enable home row symbols?")) {
      views_.capsHomeSymbolCheckbox.setOn(false);
      return;
    }
    // Both are written even if just one was on. The change subscriptions made in viewDidLoad()
    // then run showArrowsOption(), which hides the Hyper option now that no arrows are left.
    d.capsWasdArrows().set(OptionalBool::userDisabled);
    d.capsHjklArrows().set(OptionalBool::userDisabled);
    views_.capsWasdCheckbox.setOn(false);
    views_.capsHjklCheckbox.setOn(false);
  }
  SwitchBox::store(views_.capsHomeSymbolCheckbox, d.capsHomeSymbol());
  capsPlusChanged();
}

void PresetsViewController::toggleApplyHyperToArrows() {
  SwitchBox::store(views_.applyHyperToArrowsCheckbox, env_.defaults.applyHyperToCapsArrows());
}

void PresetsViewController::toggleListenerPreset(OptionalBoolDefault& setting,
                                                 const CheckboxView& box) {
  SwitchBox::store(box, setting);
  // These work only while the HID listener runs, and may be the only reason it runs.
  env_.keyboard.refreshListening();
}

void PresetsViewController::toggleLeftRightShiftCaps() {
  toggleListenerPreset(env_.defaults.leftRightShiftToCaps(), views_.leftRightShiftCheckbox);
}

void PresetsViewController::toggleDoubleShiftCaps() {
  toggleListenerPreset(env_.defaults.doubleShiftToCaps(), views_.doubleTapShiftCheckbox);
}

void PresetsViewController::toggleShiftToBrace() {
  toggleListenerPreset(env_.defaults.shiftToBrace(), views_.shiftToBraceCheckbox);
}

void PresetsViewController::toggleHyperDeleteForward() {
  toggleListenerPreset(env_.defaults.hyperDeleteToForward(), views_.hyperDeleteCheckbox);
}

void PresetsViewController::toggleShiftDeleteForward() {
  SwitchBox::store(views_.shiftDeleteCheckbox, env_.defaults.shiftDeleteToForward());
}

void PresetsViewController::toggleRemapPaste() {
  SwitchBox::store(views_.pasteRemapCheckbox, env_.defaults.pasteRemapped());
}

// Asks for a rebuilt key mapping, whereas the Hyper variant of this preset refreshes the listener
// and the Shift variant only stores its setting.
void PresetsViewController::toggleDeleteToForward() {
  SwitchBox::store(views_.deleteToForwardCheckbox, env_.defaults.deleteToForward());
  env_.keyboard.applyKeyRemaps();
}

void PresetsViewController::toggleHomeEndLines() {
  SwitchBox::store(views_.homeEndCheckbox, env_.defaults.homeEndLines());
  env_.notifications.post("presetsUpdated");
}

void PresetsViewController::selectBrace() {
  const auto tag = views_.shiftToBraceSelect.selectedTag();
  if (!tag) return;
  // A tag that matches no Braces value is stored as parentheses, so the setting gets a valid enum
  // value either way.
  env_.defaults.shiftToBraceSelection().set(
      enumFromRaw<Braces>(*tag).value_or(Braces::parentheses));
}

void PresetsViewController::selectPasteRemapping() {
  const auto tag = views_.pasteRemapSelect.selectedTag();
  if (!tag) return;
  env_.defaults.pasteRemap().set(enumFromRaw<PasteRemap>(*tag).value_or(PasteRemap::right));
}

// Needs at least one arrow set on and Caps Lock acting as Hyper or Meh. A key counts only with its
// own switch: Caps Lock chosen for Hyper while keyRemap is off does not show the option, unless
// Meh has Caps Lock and is on. Hiding the box leaves its stored setting alone.
void PresetsViewController::showArrowsOption() {
  Defaults& d = env_.defaults;
  const bool arrows = d.capsWasdArrows().isOn() || d.capsHjklArrows().isOn();
  const bool capsLockIsHyperOrMeh =
      (d.physicalKeycode().value() == HidKey::capsLock && d.keyRemap().isOn()) ||
      (d.mehKeycode().value() == HidKey::capsLock && d.mehRemap().isOn());
  views_.applyHyperToArrowsCheckbox.setHidden(!(arrows && capsLockIsHyperOrMeh));
}

}  // namespace quintrel
