/*
 * Stores the selection at once but queues the handler call, which checks the handler again when it
 * runs.
 */
#include "backends/sim/SimKeyboardInputSource.h"

#include "base/Scheduler.h"

namespace quintrel {

void SimKeyboardInputSource::select(std::optional<std::string> id) {
  selected_ = std::move(id);
  if (handler_) mainQueue_.async([this] {
      if (handler_) handler_();
    });
}

}  // namespace quintrel
