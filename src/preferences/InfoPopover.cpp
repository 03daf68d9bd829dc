/*
 * Asks the factory again on each show() until it yields a popover.
 */
#include "preferences/InfoPopover.h"

namespace quintrel {

void InfoPopover::show(const ControlView& sender) {
  if (!popover_) popover_ = factory_.makePopover(contentName_);
  if (popover_) popover_->showRightOf(sender);
}

}  // namespace quintrel
