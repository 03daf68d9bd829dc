#pragma once

#include <vector>

#include "base/Geometry.h"
#include "ports/TextRecognizer.h"

namespace quintrel {

// What recognition saw in the front window for one filter.
struct WindowObservation {
  Rect windowRect;
  std::vector<TextObservation> observations;
};

}  // namespace quintrel
