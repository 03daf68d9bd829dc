/*
 * Stores whether Hyper is engaged and, if the menu bar setting is on, shows that state in the
 * status icon.
 */
#include "keyboard/HyperActivation.h"

#include "base/Scheduler.h"
#include "keyboard/SharedKeyState.h"
#include "ports/StatusItemImage.h"
#include "settings/Defaults.h"

namespace quintrel {

HyperActivation::HyperActivation(SharedKeyState& state, Defaults& defaults,
                                 StatusItemImage& statusImage, Scheduler& mainQueue)
    : state_(state), defaults_(defaults), statusImage_(statusImage), mainQueue_(mainQueue) {}

void HyperActivation::setHyperActive(bool active) {
  // Stored before the setting is checked, so Hyper works with the icon feature off.
  state_.hyperActive = active;
  if (!defaults_.keyMenuBarIcon().isOn()) return;
  const char* image = active ? "altStatusTemplate"
                      : defaults_.statusIcon().value() == StatusIcon::hyperIcon
                          ? "HyperStatusTemplate"
                          : "StatusTemplate";
  mainQueue_.sync([this, image] { statusImage_.setImage(image); });
}

void HyperActivation::resetKeyState() {
  // Goes through setHyperActive so that the icon is brought back too.
  setHyperActive(false);
  state_.resetBooleans();
}

}  // namespace quintrel
