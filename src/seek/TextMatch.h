#pragma once

#include <string>

#include "base/Geometry.h"

namespace quintrel {

// One occurrence of the query on screen.
struct TextMatch {
  // The whole line (or accessibility text) the query was found in.
  std::string text;
  // The matched part only, in points, bottom-left origin, relative to its screen.
  Rect rect;
  bool operator==(const TextMatch&) const = default;
};

}  // namespace quintrel
