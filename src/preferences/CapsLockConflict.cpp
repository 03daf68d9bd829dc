/*
 * Settles which feature may use Caps Lock: callers ask with mayTake, then call giveTo only when
 * the answer is true.
 */
#include "preferences/CapsLockConflict.h"

#include "preferences/ConflictDialog.h"

namespace quintrel {

bool CapsLockConflict::mayTake(Defaults& defaults, AlertPresenter& alerts) {
  if (!CapsLockUse::isTaken(defaults)) return true;
  return ConflictDialog::confirm(alerts, "Conflict: Caps lock already remapped",
                                 "Disable other remappings and continue with this one?");
}

void CapsLockConflict::giveTo(Defaults& defaults, CapsLockOwner owner) {
  for (const CapsLockOwner other : {CapsLockOwner::hyper, CapsLockOwner::meh, CapsLockOwner::seek,
                                    CapsLockOwner::capsLockRemap}) {
    // The new owner's own setting is left alone: for meh, the claims of hyper, seek and
    // capsLockRemap are released.
    if (other != owner) CapsLockUse::release(defaults, other);
  }
}

}  // namespace quintrel
