#pragma once

#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "ports/Screens.h"
#include "ports/TextRecognizer.h"
#include "seek/CaptureFilterType.h"

namespace quintrel {

// The outcome of one recognition pass over one shot.
struct RecognitionResult {
  Screen screen;
  std::vector<TextObservation> observations;  // in the recogniser's order
  // Copied from the shot: absent for a whole screen, the window's bounds (window-server
  // coordinates) for a front-window shot.
  std::optional<Rect> windowRect;
  CaptureFilterType filter = CaptureFilterType::basic;
};

}  // namespace quintrel
