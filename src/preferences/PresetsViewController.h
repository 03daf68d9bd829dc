#pragma once

#include <vector>

#include "base/NotificationCenter.h"
#include "ports/PresetsViews.h"
#include "ports/SliderView.h"
#include "preferences/PreferencesEnvironment.h"

namespace quintrel {

class OptionalBoolDefault;

// The presets tab: the single-purpose remaps (Caps Lock to another key, the quick press,
// caps-plus combinations, the Shift and Delete presets, paste, Home/End, the Windows-keyboard
// swap). Each control writes one setting; several then notify the keyboard pipeline. Main
// thread.
class PresetsViewController {
 public:
  PresetsViewController(PreferencesEnvironment& env, PresetsViews views);
  PresetsViewController(const PresetsViewController&) = delete;
  PresetsViewController& operator=(const PresetsViewController&) = delete;

  void viewDidLoad();

  void toggleCapsLockRemap();
  void selectCapsLockRemap();
  void toggleWinRemap();
  void toggleQuickPress();
  void selectQuickPressKey();
  // The slider moved; the setting is written only once the change is complete.
  void selectQuickPressDuration(SliderPhase phase);
  void toggleCapsSpace();
  void toggleCapsWasd();
  void toggleCapsHjkl();
  void toggleCapsHomeSymbol();
  void toggleApplyHyperToArrows();
  void toggleLeftRightShiftCaps();
  void toggleDoubleShiftCaps();
  void toggleShiftToBrace();
  void toggleShiftDeleteForward();
  void toggleHyperDeleteForward();
  void toggleRemapPaste();
  void toggleDeleteToForward();
  void toggleHomeEndLines();
  void selectBrace();
  void selectPasteRemapping();

 private:
  void toggleCapsArrows(OptionalBoolDefault& arrows, CheckboxView& box, const char* text);
  void capsPlusChanged();
  // The presets the HID listener carries out.
  void toggleListenerPreset(OptionalBoolDefault& setting, const CheckboxView& box);
  void showDuration(double milliseconds);
  void showArrowsOption();

  PreferencesEnvironment& env_;
  PresetsViews views_;
  NotificationCenter::Subscription presetsUpdated_;
  std::vector<NotificationCenter::Subscription> settingsChanged_;
};

}  // namespace quintrel
