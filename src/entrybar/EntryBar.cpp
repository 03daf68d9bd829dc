/*
 * Passes the bar's public calls on to the window controller it owns, and through it to the view
 * controller, the panel and the options. The only state held here is that one pointer, so getters
 * read what the controllers hold at the time. The references they return are valid no longer than
 * the bar itself.
 */
#include "entrybar/EntryBar.h"

namespace quintrel {

EntryBar::EntryBar(EntryBarOptions options, Runtime& runtime, const EntryBarViews& views)
    : windowController_(
          std::make_unique<EntryBarWindowController>(std::move(options), runtime, views)) {}

std::optional<EntryBarRect> EntryBar::barFrame() const {
  return windowController_->window().panel().frame();
}

void EntryBar::setFeedbackText(std::optional<std::string> text) {
  viewController().setFeedbackText(std::move(text));
}

const std::optional<EntryBarImage>& EntryBar::buttonImage() const {
  return windowController_->options().buttonImage;
}

void EntryBar::setButtonImage(const std::optional<EntryBarImage>& image) {
  windowController_->options().buttonImage = image;
  // The button exists only if an image was set when the view loaded; otherwise just the stored
  // option changes.
  if (auto* button = searchButton()) button->setImage(image);
}

const std::vector<VirtualKeyCode>& EntryBar::handledKeys() const {
  return windowController_->options().handledKeys;
}

void EntryBar::setHandledKeys(std::vector<VirtualKeyCode> keys) {
  windowController_->options().handledKeys = std::move(keys);
}

void EntryBar::setSelectedByteRange(std::size_t begin, std::size_t end) {
  viewController().setSelectedByteRange(begin, end);
}

void EntryBar::setMatches(std::optional<std::vector<std::any>> matches,
                          std::optional<int> highlightIndex) {
  viewController().setMatches(matches ? std::move(*matches) : std::vector<std::any>{},
                              highlightIndex);
}

}  // namespace quintrel
