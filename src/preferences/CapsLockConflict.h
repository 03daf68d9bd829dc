#pragma once

#include "keyboard/CapsLockUse.h"

namespace quintrel {

class AlertPresenter;
class Defaults;

// Caps Lock serves one feature at a time: Hyper, Meh, seek or the Caps Lock remap.
struct CapsLockConflict {
  // True when another feature holds Caps Lock and the user agrees to take it away ("OK"), or
  // when no feature holds it; false when the user cancelled.
  static bool mayTake(Defaults& defaults, AlertPresenter& alerts);
  // Switches off every other feature's claim on Caps Lock.
  static void giveTo(Defaults& defaults, CapsLockOwner owner);
};

}  // namespace quintrel
