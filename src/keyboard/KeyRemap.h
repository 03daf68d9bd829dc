#pragma once

#include <cstdint>

#include "keyboard/CapsLockUse.h"
#include "keyboard/HidUsageTables.h"
#include "keyboard/KeyboardEnvironment.h"

namespace quintrel {

class HidRemap;

// Builds the program's driver mapping from the settings.
class KeyRemap {
 public:
  // Who gives up Caps Lock when the preferences resolve a conflict.
  using CapsLockOwner = quintrel::CapsLockOwner;

  KeyRemap(KeyboardEnvironment& env, HidRemap& remap);

  // Rebuilds the whole mapping from the settings and writes it.
  void applyKeyRemaps();
  void remapCapsLock(HidUsage destination);
  // Switches off the owner's claim on Caps Lock.
  void releaseCapsLock(CapsLockOwner owner);

 private:
  // A usage from a setting; none (with a log line) for values no key can have.
  std::optional<HidUsage> usageSetting(const char* key, std::int64_t value);

  KeyboardEnvironment& env_;
  HidRemap& remap_;
};

}  // namespace quintrel
