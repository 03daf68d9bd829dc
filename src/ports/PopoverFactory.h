#pragma once

#include <memory>
#include <string>

#include "ports/PopoverView.h"

namespace quintrel {

// Makes popovers from the interface description by the name of their content
// ("SeekInfoViewController").
class PopoverFactory {
 public:
  virtual ~PopoverFactory() = default;
  virtual std::unique_ptr<PopoverView> makePopover(const std::string& contentName) = 0;
};

}  // namespace quintrel
