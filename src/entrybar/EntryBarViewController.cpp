/*
 * Turns events from the field, the list and the keyboard into delegate calls and view updates.
 * loadView() has to come first, as it builds the views and registers for their events. A text
 * change asks the delegate for matches, stores them in matches_ and queues a throttled reload,
 * which resizes the panel and selects a row. Until that reload runs, selected_ holds the row to
 * select; afterwards it follows the list's selection. Both delayed paths run later on the main
 * queue, so each has its own guard against a destroyed controller.
 */
#include "entrybar/EntryBarViewController.h"

#include <algorithm>

#include "entrybar/EntryBarDelegate.h"
#include "entrybar/EntryBarText.h"
#include "entrybar/EntryBarWindow.h"
#include "entrybar/EntryBarWindowController.h"

namespace quintrel {

namespace {
// Room left for the list's own insets when it shows rows.
constexpr double kListPadding = 16;
constexpr double kStackSpacingWithMatches = 5;
// The bar never comes closer than this to the main screen's full width.
constexpr double kScreenMargin = 100;
// Lower placement: the bar's origin sits this fraction of the visible height below centre.
constexpr double kLowerPositionDivisor = 2.7;
}  // namespace

EntryBarViewController::EntryBarViewController(EntryBarWindowController& controller,
                                               EntryBarOptions& options, Runtime& runtime,
                                               const EntryBarViews& views, EntryBarWindow& window)
    : controller_(controller), options_(options), runtime_(runtime), views_(views), window_(window) {}

EntryBarViewController::~EntryBarViewController() {
  // The queued reload captures a bare this, so it must be cancelled before the members go away.
  if (reloadMatchesWorkItem_) reloadMatchesWorkItem_->cancel();
  views_.field.setEvents(nullptr);
  views_.list.setEvents(nullptr);
  views_.content.setEvents(nullptr);
}

void EntryBarViewController::loadView() {
  if (loaded_) return;
  loaded_ = true;
  const double width = computeWidth();

  EntryBarLayout layout;
  layout.size = {width, options_.height};
  layout.borderCornerRadius = options_.radius + 1;
  layout.backgroundCornerRadius = options_.radius;
  layout.material = options_.material;
  layout.edgeInsets = options_.edgeInsets;
  layout.searchRowSpacing = options_.searchStackSpacing;
  layout.font = options_.font;
  layout.placeholder = options_.placeholder;
  layout.showsSearchButton = options_.buttonImage.has_value();
  layout.trailingStackView = options_.trailingStackView;
  layout.showsMatchesList = listEnabled();
  layout.matchesListTakesFocus = options_.matchesListFirstResponder;
  layout.rowHeight = options_.rowHeight;
  views_.content.build(layout);
  views_.content.setFeedbackText("");
  views_.content.setEvents(this);
  views_.field.setEvents(this);
  views_.list.setEvents(this);

  if (options_.buttonImage) {
    searchButton_ = std::make_unique<EntrySearchButton>(views_.button, runtime_.mainQueue(), [this] {
      if (delegate_) delegate_->searchButtonClicked();
    });
    searchButton_->setImage(options_.buttonImage);
    searchButton_->setMenu(options_.searchButtonMenu);
  }

  // The panel takes the content's size where it stands.
  EntryBarRect frame = views_.panel.frame();
  frame.size = layout.size;
  // Marks the frame change as the bar's own while it is in scope, so the delegate gets no
  // entryBarMoved().
  EntryBarWindow::ProgrammaticMove move(window_);
  views_.panel.setFrame(frame);
}

std::set<VirtualKeyCode> EntryBarViewController::ignoredKeycodes() const {
  std::set<VirtualKeyCode> codes{KeyCode::escape, KeyCode::returnKey};
  // Without a list the arrows are left to the field, just as in keyDown().
  if (listEnabled()) codes.insert({KeyCode::upArrow, KeyCode::downArrow});
  return codes;
}

// With width 400, relativeWidth 0.5 and a 1920-point screen, the result is 960. On a 450-point
// screen with relativeWidth 0 it is 350, since the margin wins over the configured width. The
// value is also kept in width_ for resizeToMatches().
double EntryBarViewController::computeWidth() {
  double width = options_.width;
  if (const auto screen = views_.screens.mainScreen()) {
    const double screenWidth = screen->frame.width();
    if (options_.relativeWidth > 0) width = std::max(width, options_.relativeWidth * screenWidth);
    width = std::min(width, screenWidth - kScreenMargin);
  }
  width_ = width;
  return width;
}

// With the default options, 10 matches give 6 * 20 + 44 + 16 = 180, and no matches give 44. A
// negative matchesShown is raised to 0 before the cast, which would otherwise make it a huge row
// count.
double EntryBarViewController::heightForMatches() const {
  const auto shown = static_cast<std::size_t>(std::max(options_.matchesShown, 0));
  const std::size_t rows = std::min(matches_.size(), shown);
  return static_cast<double>(rows) * options_.rowHeight + options_.height +
         (rows > 0 ? kListPadding : 0.0);
}

void EntryBarViewController::viewWillAppear() {
  if (options_.clearOnShow) {
    // This also resets oldText_, so the first text typed after showing is compared with an empty
    // one.
    setSearchText("");
    if (listEnabled() && !options_.persistMatches) {
      matches_.clear();
      reloadMatchesList();
    }
  }
  computeWidth();
  place();
  views_.field.makeFirstResponder();
}

void EntryBarViewController::place() {
  EntryBarWindow::ProgrammaticMove move(window_);
  const auto screen = views_.screens.mainScreen();
  if (!screen) return;
  if (options_.persistPosition) {
    // A remembered position wins over lowerPosition. Only its origin is used, because the cached
    // size may belong to a different number of matches.
    if (const auto cached = window_.cachedFrame(screen->id)) {
      views_.panel.setFrameOrigin(cached->origin);
      return;
    }
  }
  if (options_.lowerPosition) {
    const EntryBarRect visible = screen->visibleFrame;
    // The y axis points up, so subtracting moves the bar down. On a visible area of 1920 by 1080
    // at the origin, a 400-wide panel lands at x = 960 - 200 = 760 and y = 540 - 400 = 140.
    views_.panel.setFrameOrigin({visible.midX() - views_.panel.frame().width() / 2,
                                 visible.midY() - visible.height() / kLowerPositionDivisor});
  }
}

std::optional<EntryBarKeyEvent> EntryBarViewController::keyDown(const EntryBarKeyEvent& event) {
  const VirtualKeyCode code = event.keyCode;
  // Only the key just pressed counts: a Delete that changed nothing must not mark the next
  // typed letter as a deletion.
  deletion_ = code == KeyCode::deleteKey || code == KeyCode::forwardDelete;

  if (code == KeyCode::returnKey) {
    // The delegate gets matchChosen() and the bar is toggled before executeSelection() is called,
    // so the delegate must not expect an open bar there.
    if (listEnabled() && options_.enterSelectsMatch) chooseRow();
    if (delegate_) delegate_->executeSelection();
    return std::nullopt;
  }
  if (code == KeyCode::escape) {
    controller_.close();
    return std::nullopt;
  }
  if (listEnabled()) {
    if (code == KeyCode::downArrow) {
      selectNextRow();
      return std::nullopt;
    }
    if (code == KeyCode::upArrow) {
      selectPreviousRow();
      return std::nullopt;
    }
  }
  // Checked after the built-in keys, so listing Return or Escape in handledKeys has no effect, nor
  // do the arrows while the list is enabled. Without a delegate the event goes on to the field.
  const auto& handled = options_.handledKeys;
  if (std::find(handled.begin(), handled.end(), code) != handled.end()) {
    return delegate_ ? delegate_->handleKeyDown(event) : std::optional<EntryBarKeyEvent>(event);
  }
  return event;
}

void EntryBarViewController::flagsChanged(const EntryBarKeyEvent& event) {
  if (delegate_) delegate_->flagsChanged(event);
}

std::string EntryBarViewController::searchText() const { return views_.field.text(); }

void EntryBarViewController::setSearchText(const std::string& text) {
  views_.field.setText(text);
  // Keeps the next user edit from being reported against text that is no longer in the field.
  oldText_ = text;
}

EntryBarTextRange EntryBarViewController::selectedRange() const {
  return views_.field.selectedRange();
}

void EntryBarViewController::setSelectedRange(EntryBarTextRange range) {
  views_.field.setSelectedRange(EntryBarText::clamp(views_.field.text(), range));
}

void EntryBarViewController::setSelectedByteRange(std::size_t begin, std::size_t end) {
  const std::string text = views_.field.text();
  // The two ends may come in either order. For "éa", bytes 2 and 0 become characters 1 and 0,
  // giving location 0, length 1.
  const std::size_t first = EntryBarText::characterIndex(text, std::min(begin, end));
  const std::size_t last = EntryBarText::characterIndex(text, std::max(begin, end));
  setSelectedRange({first, last - first});
}

bool EntryBarViewController::selectLastPathComponent() {
  const auto range = EntryBarText::lastPathComponent(views_.field.text());
  if (!range) return false;
  views_.field.setSelectedRange(*range);
  return true;
}

void EntryBarViewController::selectAll() {
  views_.field.setSelectedRange({0, EntryBarText::characterCount(views_.field.text())});
}

void EntryBarViewController::setFeedbackText(std::optional<std::string> text) {
  feedbackText_ = std::move(text);
  views_.content.setFeedbackText(feedbackText_.value_or(""));
}

void EntryBarViewController::textDidChange() {
  const std::string text = views_.field.text();
  // Empty text asks for no matches and starts no debounce. The stored matches stay until the
  // delegate replaces them, and a debounced reload still waiting for earlier text finds the field
  // changed and does nothing.
  if (text.empty()) {
    oldText_.clear();
    deletion_ = false;
    if (delegate_) delegate_->clearMatches();
    return;
  }

  std::optional<EntryBarMatches> immediate;
  // oldText_ must still hold the previous text here; it is updated only after the delegate has
  // compared the two.
  if (delegate_) immediate = delegate_->immediateMatches(text, oldText_, deletion_);
  // Cleared once used, so a later change made without a key press, such as a paste from a menu, is
  // not taken for a deletion.
  deletion_ = false;
  if (!immediate) {
    matches_.clear();
    selected_ = -1;
    reloadMatchesList();
  } else if (immediate->displayMatches) {
    matches_ = std::move(immediate->matches);
    selected_ = immediate->highlightIndex.value_or(-1);
    reloadMatchesList();
  }
  oldText_ = text;

  if (options_.debounceTime > 0) {
    // Not cancelled by later changes: each one checks whether the text is still its own, so
    // only a pause of at least the debounce time reloads.
    runtime_.mainQueue().asyncAfter(Duration(options_.debounceTime),
                                    [this, alive = std::weak_ptr<bool>(alive_), text] {
                                      // The alive_ check has to come first: views_ belongs to the
                                      // controller, which may be gone by now.
                                      if (alive.expired() || views_.field.text() != text) return;
                                      if (delegate_) delegate_->reloadMatches(text);
                                    });
  } else if (delegate_) {
    delegate_->reloadMatches(text);
  }
}

void EntryBarViewController::setMatches(std::vector<std::any> matches,
                                        std::optional<int> highlightIndex) {
  matches_ = std::move(matches);
  // Only records the wanted row; the list takes it over in performListReload(), unless
  // highlightFirst picks row 0.
  selected_ = highlightIndex.value_or(-1);
  reloadMatchesList();
}

int EntryBarViewController::selectedRow() const { return views_.list.selectedRow(); }

// If the list still shows 3 rows while matches_ already has 5, row 4 is refused until the reload.
void EntryBarViewController::selectRow(int row) {
  // Both bounds: between a change of the matches and the (throttled) reload, the list still
  // shows the old rows.
  if (row < 0 || static_cast<std::size_t>(row) >= std::min(matches_.size(), listRowCount_)) return;
  views_.list.scrollRowToVisible(static_cast<std::size_t>(row));
  views_.list.selectRow(static_cast<std::size_t>(row));
}

// With nothing selected (-1) this picks row 0. On the last row the bounds check in selectRow()
// stops it, so the selection does not wrap.
void EntryBarViewController::selectNextRow() { selectRow(selectedRow() + 1); }

void EntryBarViewController::selectPreviousRow() {
  const int row = selectedRow();
  if (row > 0) selectRow(row - 1);
}

std::any EntryBarViewController::value(int row) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (row < 0 || static_cast<std::size_t>(row) >= matches_.size()) return {};
  return matches_[static_cast<std::size_t>(row)];
}

std::any EntryBarViewController::view(int row) {
  const std::any match = value(row);
  if (!match.has_value() || !delegate_) return {};
  return delegate_->view(match);
}

void EntryBarViewController::reloadMatchesList() {
  // A new request replaces the waiting one, so several changes in a row lead to a single reload
  // with the latest matches.
  if (reloadMatchesWorkItem_) reloadMatchesWorkItem_->cancel();
  auto& queue = runtime_.mainQueue();
  const double sinceLast =
      runtime_.clock().now().secondsSinceReferenceDate - lastReloadMatches_.secondsSinceReferenceDate;
  // Cancelled by the destructor, so the controller is alive whenever it runs.
  auto reload = [this] {
    performListReload();
    lastReloadMatches_ = runtime_.clock().now();
    reloadMatchesWorkItem_.reset();
  };
  // If the last reload was at 0 s, a request at 0.05 s is set for 0.15 s, and one at 0.12 s
  // replaces it with no delay. Even then the reload goes through the queue, so callers return
  // before the list changes.
  reloadMatchesWorkItem_ = sinceLast > reloadMatchesDelay
                               ? queue.asyncAfter(Duration(0), std::move(reload))
                               : queue.asyncAfter(Duration(reloadMatchesDelay), std::move(reload));
}

void EntryBarViewController::performListReload() {
  // Reloading may drop the list's selection and with it selected_; the row to select is the
  // one asked for before.
  const int wanted = selected_;
  views_.list.setHasVerticalScroller(
      matches_.size() > static_cast<std::size_t>(std::max(options_.matchesShown, 0)));
  // Has to be updated before the selection below, because selectRow() checks rows against it.
  listRowCount_ = matches_.size();
  views_.list.reloadData(listRowCount_);
  resizeToMatches();
  // Row 0 takes precedence over a requested highlight index. With no matches, selectRow() ignores
  // the call.
  if (options_.highlightFirst) {
    selectRow(0);
  } else if (wanted != -1) {
    selectRow(wanted);
  }
}

void EntryBarViewController::resizeToMatches() {
  const EntryBarSize size{width_.value_or(options_.width), heightForMatches()};
  views_.content.setContentSize(size);
  views_.content.setStackSpacing(matches_.empty() ? 0 : kStackSpacingWithMatches);
  EntryBarRect frame = views_.panel.frame();
  // The top edge stays fixed while the height changes: a bar at y = 500 with height 44 has its top
  // at 544, so growing to 180 moves the origin to 364.
  const double top = frame.maxY();
  frame.size = size;
  frame.origin.y = top - size.height;
  // Growing downwards moves the origin; that is the bar's own doing, not a user move.
  EntryBarWindow::ProgrammaticMove move(window_);
  views_.panel.setFrame(frame);
}

void EntryBarViewController::chooseRow() {
  // With no row selected this is an empty value, and the delegate is still told.
  const std::any match = value(selectedRow());
  if (delegate_) delegate_->matchChosen(match);
  controller_.toggle();
}

void EntryBarViewController::selectionDidChange(int row) {
  // selected_ still holds the previous row here, so the delegate must be called before the
  // assignment.
  if (delegate_) delegate_->matchHighlighted(row, selected_);
  selected_ = row;
}

void EntryBarViewController::rowDoubleClicked(int /*row*/) { chooseRow(); }

std::any EntryBarViewController::viewForRow(std::size_t row) {
  return view(static_cast<int>(row));
}

void EntryBarViewController::placeholderClicked() {
  views_.field.makeFirstResponder();
  // A zero-length range after the last character puts the caret at the end of the text.
  views_.field.setSelectedRange({EntryBarText::characterCount(views_.field.text()), 0});
}

}  // namespace quintrel
