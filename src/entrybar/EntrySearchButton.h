/*
 * Joins a search button view to its mouse tracking. The view reports presses to the button, which
 * hands them to its cell; the cell reads the enabled state and the menu back from the button, and
 * calls sendAction() when a press ends as a click.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Scheduler.h"
#include "entrybar/EntrySearchButtonCell.h"
#include "ports/EntryBarSearchButton.h"

namespace quintrel {

// The bar's action button: an image (its accessibility description is the tooltip), an
// optional menu and an action.
class EntrySearchButton final : public EntryBarSearchButtonEvents {
 public:
  EntrySearchButton(EntryBarSearchButton& view, Scheduler& mainQueue, std::function<void()> action);
  ~EntrySearchButton() override;
  EntrySearchButton(const EntrySearchButton&) = delete;
  EntrySearchButton& operator=(const EntrySearchButton&) = delete;

  const std::optional<EntryBarImage>& image() const { return image_; }
  // Also sets the tooltip to the image's accessibility description.
  void setImage(const std::optional<EntryBarImage>& image);
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(const std::string& toolTip);
  const std::optional<EntryBarMenu>& menu() const { return menu_; }
  // The view is not told: the cell asks for the menu at the next press, or when a held press comes
  // due.
  void setMenu(std::optional<EntryBarMenu> menu) { menu_ = std::move(menu); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);

  EntrySearchButtonCell& cell() { return cell_; }
  void sendAction();

  void mouseDown(EntryBarMouseButton button) override { cell_.mouseDown(button); }
  void mouseUp(bool inside) override { cell_.mouseUp(inside); }

 private:
  EntryBarSearchButton& view_;
  std::function<void()> action_;
  std::optional<EntryBarImage> image_;
  std::string toolTip_;
  std::optional<EntryBarMenu> menu_;
  bool enabled_ = true;
  bool hidden_ = false;
  // Declared last, so it is destroyed first and cancels a waiting menu while the members that menu
  // would read still exist.
  EntrySearchButtonCell cell_;
};

}  // namespace quintrel
