#pragma once

#include <string>

namespace quintrel {

struct BundleInfo;

// The version as the settings tab and the about window show it.
struct VersionText {
  // `prefix` + short version + " (" + build + ")": "v2.1 (214)". A part the bundle does not
  // state is left out with its punctuation.
  static std::string of(const BundleInfo& bundle, const std::string& prefix);
};

}  // namespace quintrel
