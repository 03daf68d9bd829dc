#pragma once

#include "ports/PopoverFactory.h"

namespace quintrel {

// Makes the information popovers of the preferences tabs, by the name of their content.
class QtPopoverFactory : public PopoverFactory {
 public:
  std::unique_ptr<PopoverView> makePopover(const std::string& contentName) override;
  // The text a popover of that content shows.
  static std::string text(const std::string& contentName);
};

}  // namespace quintrel
