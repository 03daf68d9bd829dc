/*
 * Reads and writes the automatic-check switch straight through the bound BoolDefault, so the
 * object keeps no copy of it.
 */
#include "backends/sim/SimUpdateChecker.h"

#include "settings/BoolDefault.h"

namespace quintrel {

bool SimUpdateChecker::automaticallyChecksForUpdates() const { return automaticChecks_.value(); }

void SimUpdateChecker::setAutomaticallyChecksForUpdates(bool automatically) {
  automaticChecks_.set(automatically);
}

}  // namespace quintrel
