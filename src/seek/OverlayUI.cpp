#include "seek/OverlayUI.h"

#include "seek/ScreenGeometry.h"

namespace quintrel {

OverlayUI::OverlayUI(Runtime& runtime, Defaults& defaults, OverlayWindows& windows)
    : runtime_(runtime), defaults_(defaults), windows_(windows) {}

double OverlayUI::windowAlpha() const {
  if (const auto color = defaults_.footprintColor().typedValue(); color && color->alpha) {
    return *color->alpha;
  }
  // A zero would hide the overlay; it means the default whenever it is read, not only when
  // the setting is loaded at launch.
  const FloatDefault& alpha = defaults_.footprintAlpha();
  return alpha.value() == 0.0f ? alpha.zeroReadsAs() : alpha.value();
}

void OverlayUI::show(const Screen& screen, const std::vector<TextMatch>& matches,
                     const std::optional<SelectedMatch>& selected,
                     const std::optional<Rect>& entryBarFrame) {
  isOpen_ = true;
  auto& window = overlayWindows_[screen.id];
  if (!window) {
    OverlayWindowStyle style;
    style.alpha = windowAlpha();
    window = std::make_unique<OverlayWindow>(windows_.makeWindow(style), runtime_.mainQueue());
  }
  window->setFrame(screen.frame);
  window->orderFront();

  std::vector<Rect> rects;
  for (const TextMatch& match : matches) {
    // The selected match is drawn once, in green.
    if (selected && match == selected->match) continue;
    rects.push_back(match.rect);
  }
  // The view draws in the window's own space, which starts at the screen's corner.
  window->view().update(std::move(rects),
                        selected ? std::optional<Rect>(selected->match.rect) : std::nullopt,
                        entryBarFrame ? std::optional<Rect>(globalToScreen(*entryBarFrame, screen)) : std::nullopt);
}

void OverlayUI::hideMatches() {
  for (auto& [screen, window] : overlayWindows_) window->view().hideMatches();
}

void OverlayUI::close() {
  isOpen_ = false;
  for (auto& [screen, window] : overlayWindows_) window->close();
  overlayWindows_.clear();
}

}  // namespace quintrel
