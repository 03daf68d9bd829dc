#pragma once

#include <optional>
#include <string>

#include "ports/EntryBarAppearance.h"
#include "ports/EntryBarGeometry.h"

namespace quintrel {

enum class EntryBarMouseButton { left, right, other };

class EntryBarSearchButtonEvents {
 public:
  virtual ~EntryBarSearchButtonEvents() = default;
  virtual void mouseDown(EntryBarMouseButton button) = 0;
  // The end of the press; inside is false when the pointer was released off the button.
  virtual void mouseUp(bool inside) = 0;
};

// The borderless action button left of the field.
class EntryBarSearchButton {
 public:
  virtual ~EntryBarSearchButton() = default;

  virtual void setEvents(EntryBarSearchButtonEvents* events) = 0;  // nullptr detaches
  virtual void setImage(const std::optional<EntryBarImage>& image) = 0;
  virtual void setToolTip(const std::string& toolTip) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void setHidden(bool hidden) = 0;
  virtual void setHighlighted(bool highlighted) = 0;
  // In the button's own coordinates, origin at its bottom-left.
  virtual EntryBarRect bounds() const = 0;
  // Pops the menu up at a point of the button; returns once the menu is dismissed (an item's
  // action, if one was chosen, has run by then).
  virtual void popUpMenu(const EntryBarMenu& menu, const EntryBarPoint& at) = 0;
};

}  // namespace quintrel
