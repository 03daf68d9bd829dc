/*
 * Sets the two bounds of the middle-click zone in layers: the system's button mode and division
 * first, then the user's overrides on top. A bound that no layer sets keeps the value the zone
 * came with.
 */
#include "viewer/MouseClickSupport.h"

#include "ports/PreferenceSuites.h"
#include "settings/Defaults.h"
#include "viewer/MouseClickZone.h"

namespace quintrel {

namespace {

constexpr float kDefaultDivision = 0.55f;

// Accepts whole numbers too, as a division of 1 may be stored as an integer; other kinds of value
// give nothing.
std::optional<float> asFloat(const PreferenceValue& value) {
  if (auto* d = std::get_if<double>(&value)) return static_cast<float>(*d);
  if (auto* i = std::get_if<std::int64_t>(&value)) return static_cast<float>(*i);
  return std::nullopt;
}

}  // namespace

MouseClickSupport::MouseClickSupport(const PreferenceSuites& suites, Defaults& defaults,
                                     MouseClickZone& zone) {
  const std::optional<PreferenceDictionary> prefs = suites.dictionary(kMouseSuite);
  if (prefs && !prefs->empty()) {
    float division = kDefaultDivision;
    if (auto it = prefs->find("MouseButtonDivision"); it != prefs->end()) {
      // A division outside 0 to 1 is ignored and the default stays.
      if (auto value = asFloat(it->second); value && *value >= 0 && *value <= 1) division = *value;
    }
    if (auto it = prefs->find("MouseButtonMode"); it != prefs->end()) {
      if (auto* mode = std::get_if<std::string>(&it->second)) {
        if (*mode == "OneButton") {
          zone.centerClickMinX = 0.34f;
          zone.centerClickMaxX = 0.66f;
        } else if (*mode == "TwoButton") {
          zone.centerClickMinX = 0.34f;
          zone.centerClickMaxX = division;
        } else if (*mode == "TwoButtonSwapped") {
          // Mirrors the two-button case: a division of 0.55 gives 0.45 to 0.66 instead of 0.34 to
          // 0.55.
          zone.centerClickMinX = 1 - division;
          zone.centerClickMaxX = 0.66f;
        }
      }
    }
  }
  // Zero or less means no override, and each bound is overridden on its own.
  if (const float minX = defaults.oneCenterClickMinX().value(); minX > 0) {
    zone.centerClickMinX = minX;
  }
  if (const float maxX = defaults.oneCenterClickMaxX().value(); maxX > 0) {
    zone.centerClickMaxX = maxX;
  }
}

}  // namespace quintrel
