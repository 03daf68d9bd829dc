#pragma once

#include <cstdint>

#include "keyboard/ModifierKey.h"
#include "settings/SettingEnums.h"

namespace quintrel {

// The held modifier keys allowed to turn Command + V into paste-and-match. The hyper variant
// allows none: it works through Hyper instead.
ModifierKey pasteRemapAllowedKeys(PasteRemap remap);

// A stored paste selection: 1..4 in declaration order, anything else reads as right.
PasteRemap pasteRemapFromStored(std::int64_t stored);

}  // namespace quintrel
