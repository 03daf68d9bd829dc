#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace quintrel {

// A colour as a setting holds it: components from 0 to 1, stored as JSON text with the keys
// "red", "green", "blue" and "alpha" (alpha may be left out).
struct CodableColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  std::optional<double> alpha;

  // A colour built from this value is opaque when alpha is missing.
  double resolvedAlpha() const { return alpha.value_or(1.0); }

  bool operator==(const CodableColor&) const = default;
};

void to_json(nlohmann::json& json, const CodableColor& color);
// red, green and blue are required numbers; alpha is an optional number (null = missing).
void from_json(const nlohmann::json& json, CodableColor& color);

}  // namespace quintrel
