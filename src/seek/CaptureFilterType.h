#pragma once

#include <optional>
#include <string_view>

namespace quintrel {

// The prepared variants of a screen picture; each makes another kind of text legible.
enum class CaptureFilterType {
  basic,        // dark text on light backgrounds
  blueOnBlack,  // light or coloured text on dark backgrounds
  image,        // half-size copy of the picture
};

inline std::string_view toString(CaptureFilterType type) {
  switch (type) {
    case CaptureFilterType::basic: return "basic";
    case CaptureFilterType::blueOnBlack: return "blueOnBlack";
    case CaptureFilterType::image: return "image";
  }
  return "basic";
}

inline std::optional<CaptureFilterType> captureFilterTypeNamed(std::string_view name) {
  for (CaptureFilterType t : {CaptureFilterType::basic, CaptureFilterType::blueOnBlack, CaptureFilterType::image}) {
    if (toString(t) == name) return t;
  }
  return std::nullopt;
}

}  // namespace quintrel
