/*
 * Turns the remapping settings into source and destination pairs on HidRemap. applyKeyRemaps
 * starts from a cleared mapping, so a setting that was switched off leaves no pair behind, then
 * works through the settings one by one. Its order matters for Caps Lock, which several settings
 * can claim: remapCapsLock comes after the other claims and unmaps the key before adding its own
 * pair.
 */
#include "keyboard/KeyRemap.h"

#include "keyboard/CapsLockUse.h"
#include "keyboard/HidRemap.h"
#include "logging/Logging.h"
#include "settings/Defaults.h"

namespace quintrel {
namespace {

bool isFunctionKey(HidUsage usage) {
  // F1 to F12 and F13 to F24 are two separate usage ranges; one test from f1 to f24 would also
  // accept the unrelated keys between them.
  return (usage >= HidKey::f1 && usage <= HidKey::f12) ||
         (usage >= HidKey::f13 && usage <= HidKey::f24);
}

}  // namespace

KeyRemap::KeyRemap(KeyboardEnvironment& env, HidRemap& remap) : env_(env), remap_(remap) {}

std::optional<HidUsage> KeyRemap::usageSetting(const char* key, std::int64_t value) {
  // Checked before the cast, which would silently turn a negative setting into a large usage.
  if (value < 0 || value > UINT32_MAX) {
    env_.logging.warning(std::string(key) + " " + std::to_string(value) +
                         " is not a key usage; not remapped");
    return std::nullopt;
  }
  return static_cast<HidUsage>(value);
}

void KeyRemap::applyKeyRemaps() {
  Defaults& d = env_.defaults;
  remap_.clearMapping();

  const bool keyRemap = d.keyRemap().isOn();
  const std::int64_t physical = d.physicalKeycode().value();
  if (keyRemap) {
    if (auto usage = usageSetting("physicalKeycode", physical)) {
      // Caps Lock and the modifiers are handled below or are modifiers already.
      if (*usage == HidKey::application || isFunctionKey(*usage)) {
        remap_.remapKey(*usage, HidKey::leftCommand);
      }
    }
  }

  if (d.mehRemap().isOn()) {
    if (auto usage = usageSetting("mehKeycode", d.mehKeycode().value())) {
      if (*usage == HidKey::capsLock || *usage == HidKey::rightCommand ||
          *usage == HidKey::leftCommand || *usage == HidKey::application ||
          isFunctionKey(*usage)) {
        // The chosen key reaches the system as left Option; the HID listener still recognises it
        // by its physical usage and sets the Meh state.
        remap_.remapKey(*usage, HidKey::leftOption);
      }
    }
  }

  // Here 0 means that no key is chosen. Any other valid usage gets destination 0, so the driver
  // makes that key produce nothing.
  if (const std::int64_t seek = d.seekRemapKeycode().value(); seek != 0) {
    if (auto usage = usageSetting("seekRemapKeycode", seek)) remap_.remapKey(*usage, 0);
  }

  if (CapsLockUse::capsPlusUsesCapsLock(d)) remap_.remapKey(HidKey::capsLock, 0);

  // A Hyper key on Caps Lock wins over the plain Caps Lock remap, since the key can have only one
  // destination.
  if (d.hyperAsCapsLockDisables().isNotOff() && keyRemap && physical == HidKey::capsLock) {
    remapCapsLock(HidKey::leftCommand);
  } else if (d.capsLockRemapped().isOn()) {
    const std::int64_t target = d.capsLockKeycode().value();
    // -1 silences Caps Lock, 0 leaves it alone and other values name the replacement usage. -1 has
    // to be caught here, because usageSetting would reject it with a warning.
    if (target == -1) {
      remapCapsLock(0);
    } else if (target != 0) {
      if (d.listenerRemap().isOn()) {
        // The HID listener types the key in software; the driver only silences Caps Lock.
        remapCapsLock(0);
      } else if (auto usage = usageSetting("capsLockKeycode", target)) {
        remapCapsLock(*usage);
      }
    }
  }

  if (d.deleteToForward().isOn()) remap_.remapKey(HidKey::backspace, HidKey::forwardDelete);
}

void KeyRemap::remapCapsLock(HidUsage destination) {
  env_.logging.info("Remap caps lock to " + std::to_string(destination));
  // Removes a pair that the Meh or caps-plus setting may have added, so that Caps Lock doesn't end
  // up with two destinations.
  remap_.unmap(HidKey::capsLock);
  remap_.add(HidKey::capsLock, destination);
  remap_.keyboardListener().start();
}

void KeyRemap::releaseCapsLock(CapsLockOwner owner) {
  CapsLockUse::release(env_.defaults, owner);
}

}  // namespace quintrel
