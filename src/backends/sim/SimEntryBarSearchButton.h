/*
 * Stands in for a button in both directions. Setters called through the port only store their
 * value, which a test reads back through the matching getter, while press and release send the
 * test's mouse actions to the registered events object. Nothing is drawn and no menu opens:
 * popUpMenu adds to a history that is not cleared here, so a test sees every request in order.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/EntryBarSearchButton.h"

namespace quintrel {

// An action button in memory; records the menus it pops up. Tests press and release it.
class SimEntryBarSearchButton : public EntryBarSearchButton {
 public:
  struct PoppedMenu {
    std::vector<std::string> titles;
    EntryBarPoint at;
  };

  void setEvents(EntryBarSearchButtonEvents* events) override { events_ = events; }
  void setImage(const std::optional<EntryBarImage>& image) override { image_ = image; }
  void setToolTip(const std::string& toolTip) override { toolTip_ = toolTip; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  void setHidden(bool hidden) override { hidden_ = hidden; }
  void setHighlighted(bool highlighted) override { highlighted_ = highlighted; }
  EntryBarRect bounds() const override { return bounds_; }
  void popUpMenu(const EntryBarMenu& menu, const EntryBarPoint& at) override;

  const std::optional<EntryBarImage>& image() const { return image_; }
  const std::string& toolTip() const { return toolTip_; }
  bool isEnabled() const { return enabled_; }
  bool isHidden() const { return hidden_; }
  bool isHighlighted() const { return highlighted_; }
  void setBounds(const EntryBarRect& bounds) { bounds_ = bounds; }
  const std::vector<PoppedMenu>& poppedMenus() const { return popped_; }

  // Reports the press whatever enabled_ and hidden_ say; those flags are only stored for the test
  // to read.
  void press(EntryBarMouseButton button = EntryBarMouseButton::left) {
    if (events_) events_->mouseDown(button);
  }
  // Passing false stands for letting go of the mouse outside the button.
  void release(bool inside = true) {
    if (events_) events_->mouseUp(inside);
  }

 private:
  // Not owned. While it is null, press and release do nothing.
  EntryBarSearchButtonEvents* events_ = nullptr;
  std::optional<EntryBarImage> image_;
  std::string toolTip_;
  bool enabled_ = true;
  bool hidden_ = false;
  bool highlighted_ = false;
  // Bounds reported until a test calls setBounds.
  EntryBarRect bounds_{{0, 0}, {24, 22}};
  std::vector<PoppedMenu> popped_;
};

}  // namespace quintrel
