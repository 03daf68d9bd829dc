#pragma once

#include <any>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Runtime.h"
#include "entrybar/EntryBarOptions.h"
#include "entrybar/EntrySearchButton.h"
#include "ports/EntryBarViews.h"

namespace quintrel {

class EntryBarDelegate;
class EntryBarWindow;
class EntryBarWindowController;

// The bar's behaviour: layout and size, placement when shown, key handling, text changes
// with their debounce, the throttled list reload and the row selection.
class EntryBarViewController final : public EntryBarSearchFieldEvents,
                                     public EntryBarMatchesListEvents,
                                     public EntryBarContentEvents {
 public:
  // The list reloads at most once per this interval; later requests wait for its end.
  static constexpr double reloadMatchesDelay = 0.1;

  EntryBarViewController(EntryBarWindowController& controller, EntryBarOptions& options,
                         Runtime& runtime, const EntryBarViews& views, EntryBarWindow& window);
  ~EntryBarViewController() override;
  EntryBarViewController(const EntryBarViewController&) = delete;
  EntryBarViewController& operator=(const EntryBarViewController&) = delete;

  // Builds the views once; the window calls this when it gets its content.
  void loadView();
  // Before each showing: clears, sizes and places the bar, then focuses the field.
  void viewWillAppear();
  std::optional<EntryBarKeyEvent> keyDown(const EntryBarKeyEvent& event);
  void flagsChanged(const EntryBarKeyEvent& event);

  EntryBarDelegate* delegate() const { return delegate_; }
  void setDelegate(EntryBarDelegate* delegate) { delegate_ = delegate; }
  bool listEnabled() const { return options_.matchesShown > 0; }
  // Keys the bar handles itself and never passes on.
  std::set<VirtualKeyCode> ignoredKeycodes() const;
  // The bar's width, computed from the options and the main screen each time it is shown.
  std::optional<double> width() const { return width_; }
  double computeWidth();
  // Height for the current matches.
  double heightForMatches() const;

  // Field. Setting the text tells the delegate nothing.
  std::string searchText() const;
  void setSearchText(const std::string& text);
  const std::string& oldText() const { return oldText_; }
  bool deletion() const { return deletion_; }
  EntryBarTextRange selectedRange() const;
  void setSelectedRange(EntryBarTextRange range);  // clipped to the text
  void setSelectedByteRange(std::size_t begin, std::size_t end);
  bool selectLastPathComponent();  // false when the text is not a path
  void selectAll();

  const std::optional<std::string>& feedbackText() const { return feedbackText_; }
  void setFeedbackText(std::optional<std::string> text);
  EntrySearchButton* searchButton() { return searchButton_.get(); }

  // List.
  const std::vector<std::any>& matches() const { return matches_; }
  void setMatches(std::vector<std::any> matches, std::optional<int> highlightIndex);
  int selected() const { return selected_; }
  int selectedRow() const;
  void selectRow(int row);  // a row outside the matches does nothing
  void selectNextRow();
  void selectPreviousRow();
  std::any value(int row) const;  // empty outside the matches
  std::any view(int row);
  // Reloads the list now, or when the last reload is reloadMatchesDelay old.
  void reloadMatchesList();
  const WorkItemHandle& reloadMatchesWorkItem() const { return reloadMatchesWorkItem_; }
  Date lastReloadMatches() const { return lastReloadMatches_; }
  // Tells the delegate about the selected row, then closes the bar (or shows it if closed).
  void chooseRow();

  void textDidChange() override;
  void selectionDidChange(int row) override;
  void rowDoubleClicked(int row) override;
  std::any viewForRow(std::size_t row) override;
  void placeholderClicked() override;

 private:
  void performListReload();
  void resizeToMatches();
  void place();

  EntryBarWindowController& controller_;
  EntryBarOptions& options_;
  Runtime& runtime_;
  EntryBarViews views_;
  EntryBarWindow& window_;
  EntryBarDelegate* delegate_ = nullptr;
  std::unique_ptr<EntrySearchButton> searchButton_;
  bool loaded_ = false;

  std::vector<std::any> matches_;
  std::size_t listRowCount_ = 0;  // rows the list showed at its last reload
  WorkItemHandle reloadMatchesWorkItem_;
  Date lastReloadMatches_{0};
  int selected_ = -1;
  std::string oldText_;
  bool deletion_ = false;
  std::optional<std::string> feedbackText_;
  std::optional<double> width_;
  // Debounced reloads outlive a change; they check this before touching the controller.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quintrel
