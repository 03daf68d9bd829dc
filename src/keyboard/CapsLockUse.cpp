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

}  // namespace quintrel
