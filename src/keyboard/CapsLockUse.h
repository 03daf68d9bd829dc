#pragma once

namespace quintrel {

class Defaults;

// Who claims the Caps Lock key, as the listener, the remapping and the processor agree.
struct CapsLockUse {
  // Caps Lock is the Hyper key, the Meh key, the seek key, or remapped to another key.
  static bool isTaken(Defaults& defaults);
  // Caps-plus combinations use Caps Lock: it is free and at least one combination is on.
  static bool capsPlusUsesCapsLock(Defaults& defaults);
};

}  // namespace quintrel
