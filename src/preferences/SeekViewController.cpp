/*
 * Loads the seek controls from the settings and writes each one back when its action runs. The
 * seek key takes a longer path: a clash over Caps Lock is settled before the key is stored, and a
 * subscription keeps the pop-up and the hold-mode box in step with changes made elsewhere. The
 * actions here make no request to the keyboard pipeline.
 */
#include "preferences/SeekViewController.h"

#include "keyboard/HidUsageTables.h"
#include "preferences/CapsLockConflict.h"
#include "preferences/PreferenceMenus.h"
#include "preferences/SwitchBox.h"
#include "settings/Defaults.h"

namespace quintrel {

SeekViewController::SeekViewController(PreferencesEnvironment& env, SeekViews views)
    : env_(env),
      views_(views),
      infoPopover_(views.popovers, "SeekInfoViewController"),
      accessibilityInfoPopover_(views.popovers, "AccessibilityInfoViewController"),
      clickModesInfoPopover_(views.popovers, "ClickModesInfoViewController") {}

void SeekViewController::viewDidLoad() {
  Defaults& d = env_.defaults;
  views_.shortcutStackView.addShortcutRecorder(kShortcutName);
  views_.remapKeySeekSelect.setItems(PreferenceMenus::seekKeys());
  showSeekKey();
  SwitchBox::show(views_.holdModeCheckbox, d.seekHoldMode());
  views_.axSeekCheckbox.setOn(d.seekOptions().value().contains(SeekOptions::accessibility));
  SwitchBox::show(views_.onlyFrontmostCheckbox, d.seekFrontmostOnly());
  SwitchBox::show(views_.frontmostFirstCheckbox, d.focusThenClick());
  SwitchBox::show(views_.semicolonCycleCheckbox, d.semicolonCycleSeek());
  // The box has two states, so a stored mode other than clicks shows as off.
  views_.clickModesCheckbox.setOn(d.modifierSeekMode().value() == ModifierSeekMode::clicks);
  seekKeyChanged_ = d.seekRemapKeycode().onChange([this](const Notification&) { showSeekKey(); });
}

void SeekViewController::showSeekKey() {
  const std::int64_t key = env_.defaults.seekRemapKeycode().value();
  views_.remapKeySeekSelect.selectItem(key);
  // Key 0 is "none", which leaves nothing to hold, so the box is disabled while its stored value
  // stays.
  views_.holdModeCheckbox.setEnabled(key != 0);
}

void SeekViewController::selectKeyRemapSeek() {
  const auto tag = views_.remapKeySeekSelect.selectedTag();
  // Returning on an unchanged key also keeps a second choice of Caps Lock from asking about a
  // conflict with itself.
  if (!tag || *tag == env_.defaults.seekRemapKeycode().value()) return;
  if (*tag == HidKey::capsLock) {
    if (!CapsLockConflict::mayTake(env_.defaults, env_.alerts)) {
      // The pop-up already shows Caps Lock at this point; since nothing was stored, this selects
      // the previous key again.
      showSeekKey();
      return;
    }
    CapsLockConflict::giveTo(env_.defaults, CapsLockOwner::seek);
  }
  env_.defaults.seekRemapKeycode().set(*tag);
  views_.holdModeCheckbox.setEnabled(*tag != 0);
}

void SeekViewController::toggleHoldMode() {
  SwitchBox::store(views_.holdModeCheckbox, env_.defaults.seekHoldMode());
}

// Changes one bit and keeps the other seek options. If the bit were 4, a stored 5 would stay 5
// when switched on and become 1 when switched off.
void SeekViewController::toggleAxSeek() {
  auto& options = env_.defaults.seekOptions();
  const std::int64_t bit = SeekOptions::accessibility.rawValue;
  const std::int64_t raw = options.value().rawValue;
  options.set(SeekOptions{views_.axSeekCheckbox.isOn() ? (raw | bit) : (raw & ~bit)});
}

void SeekViewController::toggleOnlyFrontmost() {
  SwitchBox::store(views_.onlyFrontmostCheckbox, env_.defaults.seekFrontmostOnly());
}

void SeekViewController::toggleFrontmostFirst() {
  SwitchBox::store(views_.frontmostFirstCheckbox, env_.defaults.focusThenClick());
}

void SeekViewController::toggleSemicolonCycle() {
  SwitchBox::store(views_.semicolonCycleCheckbox, env_.defaults.semicolonCycleSeek());
}

void SeekViewController::toggleClickMode() {
  env_.defaults.modifierSeekMode().set(views_.clickModesCheckbox.isOn()
                                           ? ModifierSeekMode::clicks
                                           : ModifierSeekMode::modifierPassthrough);
}

void SeekViewController::showInfo(const ControlView& sender) { infoPopover_.show(sender); }

void SeekViewController::showAccessibilityInfo(const ControlView& sender) {
  accessibilityInfoPopover_.show(sender);
}

void SeekViewController::showClickModesInfo(const ControlView& sender) {
  clickModesInfoPopover_.show(sender);
}

}  // namespace quintrel
