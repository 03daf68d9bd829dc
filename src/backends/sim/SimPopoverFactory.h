#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ports/PopoverFactory.h"

namespace quintrel {

// Makes popovers that record where they were shown.
class SimPopoverFactory : public PopoverFactory {
 public:
  struct Showing {
    std::string contentName;
    const ControlView* anchor;
  };

  std::unique_ptr<PopoverView> makePopover(const std::string& contentName) override;

  // Content names in the order the popovers were made.
  const std::vector<std::string>& made() const { return made_; }
  // Every showing of any popover made here, in order.
  const std::vector<Showing>& showings() const { return showings_; }

 private:
  std::vector<std::string> made_;
  std::vector<Showing> showings_;
};

}  // namespace quintrel
