/*
 * Popovers made here write each showing into a list owned by the factory, so the record outlives
 * the popover.
 */
#include "backends/sim/SimPopoverFactory.h"

namespace quintrel {
namespace {

class SimPopover : public PopoverView {
 public:
  SimPopover(std::string contentName, std::vector<SimPopoverFactory::Showing>& showings)
      : contentName_(std::move(contentName)), showings_(showings) {}
  void showRightOf(const ControlView& anchor) override {
    showings_.push_back({contentName_, &anchor});
  }

 private:
  std::string contentName_;
  // A reference into the factory, which must therefore outlive a popover that is still to be
  // shown.
  std::vector<SimPopoverFactory::Showing>& showings_;
};

}  // namespace

std::unique_ptr<PopoverView> SimPopoverFactory::makePopover(const std::string& contentName) {
  made_.push_back(contentName);
  return std::make_unique<SimPopover>(contentName, showings_);
}

}  // namespace quintrel
