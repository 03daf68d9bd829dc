/*
 * Decides from the settings whether Caps Lock is claimed, and withdraws one feature's claim on
 * request. Caps-plus combinations yield to any claim, so they take effect only once no claim
 * remains. Nothing is cached: each call reads the settings again.
 */
#include "keyboard/CapsLockUse.h"

#include "keyboard/HidUsageTables.h"
#include "settings/Defaults.h"

namespace quintrel {

bool CapsLockUse::isTaken(Defaults& defaults) {
  return (defaults.keyRemap().isOn() && defaults.physicalKeycode().value() == HidKey::capsLock) ||
         (defaults.mehRemap().isOn() && defaults.mehKeycode().value() == HidKey::capsLock) ||
         defaults.seekRemapKeycode().value() == HidKey::capsLock ||
         (defaults.capsLockRemapped().isOn() && defaults.capsLockKeycode().value() != 0);
}

bool CapsLockUse::capsPlusUsesCapsLock(Defaults& defaults) {
  if (isTaken(defaults)) return false;
  return defaults.capsSpaceEnter().isOn() || defaults.capsWasdArrows().isOn() ||
         defaults.capsHjklArrows().isOn() || defaults.capsIjklArrows().isOn() ||
         defaults.capsHomeSymbol().isOn();
}

void CapsLockUse::release(Defaults& defaults, CapsLockOwner owner) {
  switch (owner) {
    case CapsLockOwner::hyper:
      // Hyper bound to another key stays on.
      if (defaults.physicalKeycode().value() == HidKey::capsLock && defaults.keyRemap().isOn()) {
        defaults.keyRemap().set(OptionalBool::userDisabled);
      }
      break;
    case CapsLockOwner::meh:
      if (defaults.mehKeycode().value() == HidKey::capsLock && defaults.mehRemap().isOn()) {
        defaults.mehRemap().set(OptionalBool::userDisabled);
      }
      break;
    case CapsLockOwner::seek:
      // Seek's claim has no switch, only its key code, so clearing that withdraws it.
      defaults.seekRemapKeycode().set(0);
      break;
    case CapsLockOwner::capsLockRemap:
      if (defaults.capsLockRemapped().isOn()) {
        // The chosen target key is kept.
        defaults.capsLockRemapped().set(OptionalBool::userDisabled);
      }
      break;
  }
}

}  // namespace quintrel
