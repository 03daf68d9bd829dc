/*
 * Turns a stored paste choice into the modifier keys that may trigger it, falling back to right
 * Command.
 */
#include "keyboard/PasteRemapKeys.h"

namespace quintrel {

ModifierKey pasteRemapAllowedKeys(PasteRemap remap) {
  switch (remap) {
    case PasteRemap::left: return ModifierKey::leftCommand;
    case PasteRemap::both: return ModifierKey::leftCommand | ModifierKey::rightCommand;
    case PasteRemap::hyper: return ModifierKey{};
    case PasteRemap::right:
    // Shared with right, so a value outside the enumerators also gets right Command.
    default: return ModifierKey::rightCommand;
  }
}

PasteRemap pasteRemapFromStored(std::int64_t stored) {
  return enumFromRaw<PasteRemap>(stored).value_or(PasteRemap::right);
}

}  // namespace quintrel
