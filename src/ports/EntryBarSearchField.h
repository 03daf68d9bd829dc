#pragma once

#include <cstddef>
#include <string>

namespace quintrel {

// A range of the field's text, counted in characters (Unicode code points).
struct EntryBarTextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool operator==(const EntryBarTextRange&) const = default;
};

class EntryBarSearchFieldEvents {
 public:
  virtual ~EntryBarSearchFieldEvents() = default;
  // The user changed the text (typing, deleting, pasting); never sent for setText.
  virtual void textDidChange() = 0;
};

// The bar's single-line search field.
class EntryBarSearchField {
 public:
  virtual ~EntryBarSearchField() = default;

  virtual void setEvents(EntryBarSearchFieldEvents* events) = 0;  // nullptr detaches
  virtual std::string text() const = 0;  // UTF-8
  virtual void setText(const std::string& text) = 0;
  virtual EntryBarTextRange selectedRange() const = 0;
  // The range is within the text; an empty range places the caret.
  virtual void setSelectedRange(const EntryBarTextRange& range) = 0;
  virtual void makeFirstResponder() = 0;
};

}  // namespace quintrel
