/*
 * Joins the version parts the bundle states; build 214 alone gives "(214)", with neither prefix
 * nor leading space.
 */
#include "preferences/VersionText.h"

#include "base/BundleInfo.h"

namespace quintrel {

std::string VersionText::of(const BundleInfo& bundle, const std::string& prefix) {
  std::string text;
  if (bundle.shortVersion) text = prefix + *bundle.shortVersion;
  if (bundle.version) {
    if (!text.empty()) text += ' ';
    text += "(" + *bundle.version + ")";
  }
  return text;
}

}  // namespace quintrel
