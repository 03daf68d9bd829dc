#pragma once

#include <cstdint>
#include <string>

namespace quintrel {

// The template images that picture a chosen key or slide.
struct KeyImages {
  // By HID usage; a usage outside the physical-key table shows Caps Lock.
  static std::string forKey(std::int64_t usage);
  // By the slide's raw value; anything but a single corner shows the slide down.
  static std::string forGesture(std::int64_t gesture);
};

}  // namespace quintrel
