/*
 * Edits a string the way a text field does. Keys and whole-text changes by the user all end in
 * replace, which changes the text, moves the caret and then reports; setText bypasses it and so
 * stays silent. Positions are counted in characters and turned into byte offsets only at the
 * moment the string is cut.
 */
#include "backends/sim/SimEntryBarSearchField.h"

#include "entrybar/EntryBarText.h"

namespace quintrel {

void SimEntryBarSearchField::setText(const std::string& text) {
  text_ = text;
  selection_ = {EntryBarText::characterCount(text_), 0};
}

void SimEntryBarSearchField::replace(std::size_t from, std::size_t to, const std::string& with) {
  const std::size_t begin = EntryBarText::byteOffset(text_, from);
  const std::size_t end = EntryBarText::byteOffset(text_, to);
  const std::string before = text_;
  text_.replace(begin, end - begin, with);
  // The caret lands after the inserted text, and before the report, so a handler that asks for the
  // selection gets the new one. With the caret at 2, Delete calls replace(1, 2, "") and leaves it
  // at 1.
  selection_ = {from + EntryBarText::characterCount(with), 0};
  // Replacing a selection with the same text moves the caret but is not a change to report.
  if (text_ != before && events_) events_->textDidChange();
}

void SimEntryBarSearchField::handleKey(const EntryBarKeyEvent& event) {
  // setSelectedRange stores any range unchecked, so it is fitted to the text here before use.
  const EntryBarTextRange range = EntryBarText::clamp(text_, selection_);
  const std::size_t count = EntryBarText::characterCount(text_);
  const std::size_t from = range.location;
  const std::size_t to = range.location + range.length;
  if (event.keyCode == KeyCode::deleteKey) {
    if (range.length > 0) {
      replace(from, to, "");
    } else if (from > 0) {
      replace(from - 1, from, "");
    }
    return;
  }
  if (event.keyCode == KeyCode::forwardDelete) {
    if (range.length > 0) {
      replace(from, to, "");
    } else if (from < count) {
      replace(from, from + 1, "");
    }
    return;
  }
  // Control characters such as Tab, Return and Escape lie below 0x20 and type nothing. The cast
  // keeps the first byte of a multi-byte character, 0x80 or more, from comparing as negative where
  // char is signed.
  const bool typesText = !event.characters.empty() &&
                         static_cast<unsigned char>(event.characters.front()) >= 0x20 &&
                         (event.flags & (EventFlag::command | EventFlag::control)) == 0;
  if (typesText) replace(from, to, event.characters);
}

void SimEntryBarSearchField::userSetText(const std::string& text) {
  replace(0, EntryBarText::characterCount(text_), text);
}

}  // namespace quintrel
