/*
 * Answers with the latest recorded image name.
 */
#include "backends/sim/SimStatusItemImage.h"

namespace quintrel {

const std::string& SimStatusItemImage::current() const {
  // Static, so the returned reference stays valid when nothing was recorded.
  static const std::string kNone;
  return images_.empty() ? kNone : images_.back();
}

}  // namespace quintrel
