#pragma once

#include "keyboard/RelaxedAtomic.h"

namespace quintrel {

// The bounds of the Magic Mouse's middle-click zone as fractions of the surface width. Set
// once by MouseClickSupport, read by the viewer's guide lines.
struct MouseClickZone {
  RelaxedAtomic<float> centerClickMinX{0.34f};
  RelaxedAtomic<float> centerClickMaxX{0.55f};
};

}  // namespace quintrel
