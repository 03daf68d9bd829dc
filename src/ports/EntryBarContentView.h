#pragma once

#include <string>

#include "ports/EntryBarGeometry.h"
#include "ports/EntryBarLayout.h"

namespace quintrel {

class EntryBarContentEvents {
 public:
  virtual ~EntryBarContentEvents() = default;
  // A click in the empty part of the search row, right of the field.
  virtual void placeholderClicked() = 0;
};

// The bar's root view, background, content stack and feedback label.
class EntryBarContentView {
 public:
  virtual ~EntryBarContentView() = default;

  virtual void setEvents(EntryBarContentEvents* events) = 0;  // nullptr detaches
  // Called once, before anything else is shown.
  virtual void build(const EntryBarLayout& layout) = 0;
  // Size of the root view and its background.
  virtual void setContentSize(const EntryBarSize& size) = 0;
  // Vertical spacing between the search row and the list.
  virtual void setStackSpacing(double spacing) = 0;
  virtual void setFeedbackText(const std::string& text) = 0;
};

}  // namespace quintrel
