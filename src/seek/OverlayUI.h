#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "base/Runtime.h"
#include "ports/OverlayWindows.h"
#include "ports/Screens.h"
#include "seek/OverlayWindow.h"
#include "seek/SelectedMatch.h"
#include "seek/TextMatch.h"
#include "settings/Defaults.h"

namespace quintrel {

// Highlights seek's matches with one overlay window per screen, made on first use and kept
// until the overlay closes. The coordinator tells it what to draw, screen by screen; it keeps
// no other state. Main thread only.
class OverlayUI {
 public:
  OverlayUI(Runtime& runtime, Defaults& defaults, OverlayWindows& windows);

  // Draws one screen's matches. The selection is given only when it is on this screen, the
  // entry bar's frame (global coordinates) only when the bar is on it; the line to the bar is
  // drawn in the screen's own coordinates, like the matches.
  void show(const Screen& screen, const std::vector<TextMatch>& matches,
            const std::optional<SelectedMatch>& selected, const std::optional<Rect>& entryBarFrame);
  // Clears every window, keeping them.
  void hideMatches();
  // Closes and forgets every window.
  void close();

  bool isOpen() const { return isOpen_; }
  // The window of each screen, by screen id.
  const std::map<std::uint64_t, std::unique_ptr<OverlayWindow>>& overlayWindows() const {
    return overlayWindows_;
  }
  // The windows' opacity: the footprint colour's alpha when one is stored, else
  // footprintAlpha, a zero there reading as the default.
  double windowAlpha() const;

 private:
  Runtime& runtime_;
  Defaults& defaults_;
  OverlayWindows& windows_;
  std::map<std::uint64_t, std::unique_ptr<OverlayWindow>> overlayWindows_;
  bool isOpen_ = false;
};

}  // namespace quintrel
