#pragma once

namespace quintrel {

class Defaults;

// The features that can claim the Caps Lock key.
enum class CapsLockOwner { hyper, meh, seek, capsLockRemap };

// Who claims the Caps Lock key, as the listener, the remapping, the processor and the
// preferences agree.
struct CapsLockUse {
  // Caps Lock is the Hyper key, the Meh key, the seek key, or remapped to another key.
  static bool isTaken(Defaults& defaults);
  // Caps-plus combinations use Caps Lock: it is free and at least one combination is on.
  static bool capsPlusUsesCapsLock(Defaults& defaults);
  // Switches off the owner's claim on Caps Lock (Hyper and Meh only when their key is Caps
  // Lock); used when the user gives the key to another feature.
  static void release(Defaults& defaults, CapsLockOwner owner);
};

}  // namespace quintrel
