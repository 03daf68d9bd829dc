#pragma once

#include <any>
#include <optional>
#include <string>

#include "entrybar/EntryBarMatches.h"
#include "ports/EntryBarKeyEvent.h"

namespace quintrel {

// Receives everything that happens in an entry bar, on the main thread. The order of the
// operations is fixed; keep new ones at the end.
class EntryBarDelegate {
 public:
  virtual ~EntryBarDelegate() = default;

  // Return was pressed.
  virtual void executeSelection() = 0;
  // The field's text became empty.
  virtual void clearMatches() = 0;
  // A list row was chosen; match is the row's value, empty when no row was selected.
  virtual void matchChosen(const std::any& match) = 0;
  // The list's selected row changed from previous to row (-1 for none).
  virtual void matchHighlighted(int row, int previous) = 0;
  // Every change of the text, at once. Nothing back empties the list.
  virtual std::optional<EntryBarMatches> immediateMatches(const std::string& text,
                                                          const std::string& oldText,
                                                          bool deletion) = 0;
  // A change of the text once typing has paused for the debounce time.
  virtual void reloadMatches(const std::string& text) = 0;
  // The toolkit view for a row's value, or empty to show the value as text.
  virtual std::any view(const std::any& match) = 0;
  virtual void entryBarClosed() = 0;
  // The user moved the bar (a drag usually reports several moves).
  virtual void entryBarMoved() = 0;
  // A key of handledKeys was pressed: answer the event to pass on to the field, or nothing to
  // consume it.
  virtual std::optional<EntryBarKeyEvent> handleKeyDown(const EntryBarKeyEvent& event) = 0;
  virtual void searchButtonClicked() = 0;
  // Modifier keys changed while the bar is key.
  virtual void flagsChanged(const EntryBarKeyEvent& event) = 0;
};

}  // namespace quintrel
