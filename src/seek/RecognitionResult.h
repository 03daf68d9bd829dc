#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "ports/Screens.h"
#include "ports/TextRecognizer.h"
#include "seek/CaptureFilterType.h"

namespace quintrel {

// The outcome of one recognition pass over one shot, or over one of the strips a large shot is
// read in: the strips of one shot and filter together hold the shot's lines, each line once.
struct RecognitionResult {
  Screen screen;
  std::vector<TextObservation> observations;  // in the recogniser's order
  // Copied from the shot: absent for a whole screen, the window's bounds (window-server
  // coordinates) for a front-window shot.
  std::optional<Rect> windowRect;
  CaptureFilterType filter = CaptureFilterType::basic;
  // Which recognition of the screen (or window) this belongs to; later ones count higher.
  std::uint64_t capture = 0;
  // This strip's place among the shot's strips, and how many there are.
  std::size_t tile = 0;
  std::size_t tiles = 1;
};

}  // namespace quintrel
