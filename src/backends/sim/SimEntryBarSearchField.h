#pragma once

#include <string>

#include "ports/EntryBarKeyEvent.h"
#include "ports/EntryBarSearchField.h"

namespace quintrel {

// A single-line text field in memory that edits itself from the keys delivered to it, as a
// real field does, and reports the user's changes.
class SimEntryBarSearchField : public EntryBarSearchField {
 public:
  void setEvents(EntryBarSearchFieldEvents* events) override { events_ = events; }
  std::string text() const override { return text_; }
  // Puts the caret at the end, reporting nothing.
  void setText(const std::string& text) override;
  EntryBarTextRange selectedRange() const override { return selection_; }
  void setSelectedRange(const EntryBarTextRange& range) override { selection_ = range; }
  void makeFirstResponder() override { ++focusCount_; }

  int focusCount() const { return focusCount_; }
  // A key that reached the field: Delete and Forward Delete remove, text replaces the
  // selection; reports the change if there was one.
  void handleKey(const EntryBarKeyEvent& event);
  // The user replaces the whole text (a paste over a selection, say).
  void userSetText(const std::string& text);

 private:
  void replace(std::size_t from, std::size_t to, const std::string& with);

  EntryBarSearchFieldEvents* events_ = nullptr;
  std::string text_;
  EntryBarTextRange selection_;
  int focusCount_ = 0;
};

}  // namespace quintrel
