/*
 * Routes each posted event by its type: key and modifier changes to one poster, everything else to
 * the other.
 */
#include "backends/linux/SplitEventPoster.h"

namespace quintrel {

void SplitEventPoster::postAtHidLevel(const InputEvent& event) {
  switch (event.type) {
    case EventType::keyDown:
    case EventType::keyUp:
    case EventType::flagsChanged:
      keyboard_.postAtHidLevel(event);
      return;
    default:
      mouse_.postAtHidLevel(event);
      return;
  }
}

}  // namespace quintrel
