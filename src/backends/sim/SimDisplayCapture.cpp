/*
 * Answers capture requests from pictures stored by display number. A whole-display capture copies
 * the picture; a rectangle is first scaled from points to pixels, then clamped and copied out. One
 * mutex guards both the pictures and the request log.
 */
#include "backends/sim/SimDisplayCapture.h"

#include <algorithm>
#include <cmath>

namespace quintrel {

void SimDisplayCapture::setPicture(std::uint32_t displayNumber, BgraImage picture, std::optional<Rect> bounds) {
  std::lock_guard lock(mutex_);
  displays_[displayNumber] = Display{std::move(picture), bounds};
}

std::vector<SimDisplayCapture::Request> SimDisplayCapture::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::optional<BgraImage> SimDisplayCapture::captureDisplay(std::uint32_t displayNumber) {
  std::lock_guard lock(mutex_);
  // Logged before the lookup, so failed captures appear in requests() too.
  requests_.push_back(Request{displayNumber, std::nullopt});
  auto found = displays_.find(displayNumber);
  if (found == displays_.end()) return std::nullopt;
  return found->second.picture;
}

std::optional<BgraImage> SimDisplayCapture::captureRect(std::uint32_t displayNumber, Rect rect) {
  std::lock_guard lock(mutex_);
  requests_.push_back(Request{displayNumber, rect});
  auto found = displays_.find(displayNumber);
  if (found == displays_.end() || rect.isEmpty()) return std::nullopt;
  const BgraImage& picture = found->second.picture;
  // Into the picture's pixels.
  const Rect bounds = found->second.bounds.value_or(Rect(0, 0, picture.width(), picture.height()));
  // Also keeps the divisions below from dividing by zero.
  if (bounds.isEmpty()) return std::nullopt;
  const double sx = picture.width() / bounds.width();
  const double sy = picture.height() / bounds.height();
  // Floor for the start and ceil for the end take in partly covered pixels. With bounds from 0 to
  // 100 and a picture 200 wide, sx is 2, so 10.25 to 20.25 becomes pixels 20 to 41.
  const int x0 = std::clamp(static_cast<int>(std::floor((rect.minX() - bounds.minX()) * sx)), 0, picture.width());
  const int y0 = std::clamp(static_cast<int>(std::floor((rect.minY() - bounds.minY()) * sy)), 0, picture.height());
  const int x1 = std::clamp(static_cast<int>(std::ceil((rect.maxX() - bounds.minX()) * sx)), 0, picture.width());
  const int y1 = std::clamp(static_cast<int>(std::ceil((rect.maxY() - bounds.minY()) * sy)), 0, picture.height());
  // A rectangle wholly off the display clamps to the same edge at both ends and leaves nothing to
  // cut.
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  BgraImage cut(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) cut.at(x - x0, y - y0) = picture.at(x, y);
  }
  return cut;
}

}  // namespace quintrel
