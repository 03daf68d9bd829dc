#pragma once

#include <memory>
#include <string>

#include "ports/PopoverFactory.h"

namespace quintrel {

// An information popover made on first use and kept, shown beside the button that asked.
class InfoPopover {
 public:
  InfoPopover(PopoverFactory& factory, std::string contentName)
      : factory_(factory), contentName_(std::move(contentName)) {}

  void show(const ControlView& sender);

 private:
  PopoverFactory& factory_;
  std::string contentName_;
  std::unique_ptr<PopoverView> popover_;
};

}  // namespace quintrel
