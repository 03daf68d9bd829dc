/*
 * Turns a stored key usage or slide value into an image name by direct comparison, with a fallback
 * so that unlisted values still get a picture.
 */
#include "preferences/KeyImages.h"

#include "keyboard/HidUsageTables.h"
#include "touch/OneDrawGesture.h"

namespace quintrel {

std::string KeyImages::forKey(std::int64_t usage) {
  switch (usage) {
    case HidKey::capsLock: return "capslockTemplate";
    case HidKey::rightOption: return "rightOptionTemplate";
    case HidKey::rightCommand: return "rightCommandTemplate";
    case HidKey::rightShift: return "rightShiftTemplate";
    case HidKey::rightControl: return "rightControlTemplate";
    case HidKey::leftOption: return "leftOptionTemplate";
    case HidKey::leftCommand: return "leftCommandTemplate";
    case HidKey::leftShift: return "leftShiftTemplate";
    case HidKey::leftControl: return "leftControlTemplate";
    case HidKey::application: return "menuTemplate";
    default: break;
  }
  // The function keys form two runs of usages, 58 to 69 and 104 to 115. A single test from f1 to
  // f24 would also take in what lies between, such as the arrows at 79 to 82.
  if ((usage >= HidKey::f1 && usage <= HidKey::f12) ||
      (usage >= HidKey::f13 && usage <= HidKey::f24)) {
    return "fKeyTemplate";
  }
  return "capslockTemplate";
}

std::string KeyImages::forGesture(std::int64_t gesture) {
  // Compared as whole values, not bit by bit, so a combination of two corners falls through to the
  // slide down.
  if (gesture == OneDrawGesture::slideTopLeft.rawValue) return "hyperSlideTopLeftTemplate";
  if (gesture == OneDrawGesture::slideTopRight.rawValue) return "hyperSlideTopRightTemplate";
  if (gesture == OneDrawGesture::slideBottomLeft.rawValue) return "hyperSlideBottomLeftTemplate";
  if (gesture == OneDrawGesture::slideBottomRight.rawValue) return "hyperSlideBottomRightTemplate";
  return "hyperSlideDownTemplate";
}

}  // namespace quintrel
