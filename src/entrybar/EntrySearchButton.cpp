/*
 * Keeps the button's state beside the view's: each setter stores the value and passes it on, so
 * getters need not ask the view. The button registers for the view's events while it lives, and a
 * click comes back from its cell through sendAction().
 */
#include "entrybar/EntrySearchButton.h"

namespace quintrel {

EntrySearchButton::EntrySearchButton(EntryBarSearchButton& view, Scheduler& mainQueue,
                                     std::function<void()> action)
    : view_(view), action_(std::move(action)), cell_(*this, view, mainQueue) {
  view_.setEvents(this);
}

EntrySearchButton::~EntrySearchButton() { view_.setEvents(nullptr); }

void EntrySearchButton::setImage(const std::optional<EntryBarImage>& image) {
  image_ = image;
  view_.setImage(image);
  // With no image the tooltip becomes empty, replacing even one set by hand.
  setToolTip(image ? image->accessibilityDescription : std::string());
}

void EntrySearchButton::setToolTip(const std::string& toolTip) {
  toolTip_ = toolTip;
  view_.setToolTip(toolTip);
}

void EntrySearchButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  view_.setEnabled(enabled);
}

void EntrySearchButton::setHidden(bool hidden) {
  hidden_ = hidden;
  view_.setHidden(hidden);
}

void EntrySearchButton::sendAction() {
  if (enabled_ && action_) action_();
}

}  // namespace quintrel
