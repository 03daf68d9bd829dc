#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Runtime.h"
#include "entrybar/EntryBarOptions.h"
#include "entrybar/EntryBarWindowController.h"
#include "entrybar/EntrySearchButton.h"
#include "ports/EntryBarViews.h"

namespace quintrel {

class EntryBarDelegate;

// A small floating search bar: a field, an optional action button, a feedback label and an
// optional list of matches. Everything it learns or tells goes through its delegate. Main
// thread only.
class EntryBar {
 public:
  // Builds the bar's controllers and views; nothing is shown.
  EntryBar(EntryBarOptions options, Runtime& runtime, const EntryBarViews& views);

  EntryBarWindowController* windowController() { return windowController_.get(); }
  EntryBarDelegate* delegate() const { return windowController_->delegate(); }
  void setDelegate(EntryBarDelegate* delegate) { windowController_->setDelegate(delegate); }

  void show() { windowController_->show(); }
  void close() { windowController_->close(); }
  void toggle() { windowController_->toggle(); }
  bool isOpen() const { return windowController_->isOpen(); }
  std::optional<EntryBarRect> barFrame() const;

  // Setting the text tells the delegate nothing.
  std::string searchText() const { return viewController().searchText(); }
  void setSearchText(const std::string& text) { viewController().setSearchText(text); }
  // Absent shows as empty.
  const std::optional<std::string>& feedbackText() const { return viewController().feedbackText(); }
  void setFeedbackText(std::optional<std::string> text);
  const std::optional<EntryBarImage>& buttonImage() const;
  void setButtonImage(const std::optional<EntryBarImage>& image);
  // The action button; null when the bar was made without a button image.
  EntrySearchButton* searchButton() { return viewController().searchButton(); }
  const std::vector<VirtualKeyCode>& handledKeys() const;
  void setHandledKeys(std::vector<VirtualKeyCode> keys);

  // The field's selection, in characters.
  void setSelectedRange(EntryBarTextRange range) { viewController().setSelectedRange(range); }
  // The same from UTF-8 byte offsets into searchText().
  void setSelectedByteRange(std::size_t begin, std::size_t end);
  // Selects the last component of a file path; false when the text is not a path.
  bool selectLastPathComponent() { return viewController().selectLastPathComponent(); }
  void selectAll() { viewController().selectAll(); }
  EntryBarTextRange selectedRange() const { return viewController().selectedRange(); }

  // The matches list. Absent matches empty it; the highlight index is the row to select.
  void setMatches(std::optional<std::vector<std::any>> matches,
                  std::optional<int> highlightIndex = std::nullopt);
  const std::vector<std::any>& matches() const { return viewController().matches(); }
  int selectedRow() const { return viewController().selectedRow(); }
  void selectNextRow() { viewController().selectNextRow(); }
  void selectPreviousRow() { viewController().selectPreviousRow(); }
  std::any value(int row) const { return viewController().value(row); }
  std::any view(int row) { return viewController().view(row); }
  void reloadMatches() { viewController().reloadMatchesList(); }

 private:
  EntryBarViewController& viewController() { return windowController_->viewController(); }
  const EntryBarViewController& viewController() const {
    return windowController_->viewController();
  }

  std::unique_ptr<EntryBarWindowController> windowController_;
};

}  // namespace quintrel
