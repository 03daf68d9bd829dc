#include "seek/TilePlan.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quintrel {
namespace {

// A strip of the picture beside the front window narrower or lower than this holds no text.
constexpr double kMinSide = 8;

double distance(const Rect& r, Point p) {
  const double dx = std::max({r.minX() - p.x, 0.0, p.x - r.maxX()});
  const double dy = std::max({r.minY() - p.y, 0.0, p.y - r.maxY()});
  return std::hypot(dx, dy);
}

// Whole pixels, inside the picture.
Rect snapped(const Rect& r, const Rect& picture) {
  const Rect inside = r.intersection(picture);
  if (inside.isEmpty()) return Rect::null();
  const double left = std::floor(inside.minX());
  const double top = std::floor(inside.minY());
  const double right = std::ceil(inside.maxX());
  const double bottom = std::ceil(inside.maxY());
  return Rect(left, top, right - left, bottom - top);
}

// Whether the row holds one colour only between left and right: no text crosses it.
bool flat(const BgraImage& picture, int y, int left, int right) {
  const Bgra first = picture.at(left, y);
  for (int x = left + 1; x < right; ++x) {
    if (!(picture.at(x, y) == first)) return false;
  }
  return true;
}

// Where to cut a region near `even`: the nearest flat row within the margin, or `even` itself
// with the strips overlapping.
std::pair<double, bool> cutNear(const BgraImage& picture, const Rect& region, double even, int margin) {
  const int left = static_cast<int>(region.minX());
  const int right = static_cast<int>(region.maxX());
  for (int d = 0; d <= margin; ++d) {
    for (const int y : {static_cast<int>(even) - d, static_cast<int>(even) + d}) {
      if (y > region.minY() && y < region.maxY() && flat(picture, y, left, right)) return {static_cast<double>(y), true};
    }
  }
  return {even, false};
}

}  // namespace

std::vector<RecognitionTile> TilePlan::make(const BgraImage& picture, const std::optional<Rect>& focus,
                                            const std::optional<Point>& pointer, int rows, int margin) {
  std::vector<RecognitionTile> tiles;
  const int width = picture.width();
  const int height = picture.height();
  if (width <= 0 || height <= 0) return tiles;
  const Rect whole(0, 0, width, height);
  if (height <= rows + 2 * margin) {
    tiles.push_back(RecognitionTile{0, whole, whole});
    return tiles;
  }

  // The front window first, then the bands above and below it and the parts beside it.
  std::vector<Rect> regions;
  const Rect window = focus ? snapped(*focus, whole) : Rect::null();
  if (window.isEmpty() || window == whole) {
    regions.push_back(whole);
  } else {
    regions = {window,
               Rect(0, 0, width, window.minY()),
               Rect(0, window.maxY(), width, height - window.maxY()),
               Rect(0, window.minY(), window.minX(), window.height()),
               Rect(window.maxX(), window.minY(), width - window.maxX(), window.height())};
  }

  std::vector<bool> inFocus;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    const Rect& region = regions[r];
    if (region.width() < kMinSide || region.height() < kMinSide) continue;
    const int n = std::max(1, static_cast<int>(std::ceil(region.height() / rows)));
    // The cuts from top to bottom, each flat (no overlap needed) or not.
    std::vector<std::pair<double, bool>> cuts{{region.minY(), true}};
    for (int i = 1; i < n; ++i) {
      cuts.push_back(cutNear(picture, region, region.minY() + std::round(region.height() * i / n), margin));
    }
    cuts.emplace_back(region.maxY(), true);
    for (int i = 0; i < n; ++i) {
      const auto [top, topFlat] = cuts[static_cast<std::size_t>(i)];
      const auto [bottom, bottomFlat] = cuts[static_cast<std::size_t>(i) + 1];
      const Rect owned(region.minX(), top, region.width(), bottom - top);
      const double readTop = top - (topFlat ? kPad : margin);
      const double readBottom = bottom + (bottomFlat ? kPad : margin);
      const Rect read = Rect(region.minX(), readTop, region.width(), readBottom - readTop).intersection(region);
      tiles.push_back(RecognitionTile{tiles.size(), read, owned});
      inFocus.push_back(r == 0 && regions.size() > 1);
    }
  }

  // Stable: without a pointer the plan's own top-down order decides.
  std::vector<std::size_t> order(tiles.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (inFocus[a] != inFocus[b]) return static_cast<bool>(inFocus[a]);
    if (!pointer) return false;
    return distance(tiles[a].owned, *pointer) < distance(tiles[b].owned, *pointer);
  });
  std::vector<RecognitionTile> ordered;
  ordered.reserve(tiles.size());
  for (std::size_t i : order) ordered.push_back(tiles[i]);
  return ordered;
}

bool TilePlan::owns(const RecognitionTile& tile, const Rect& box) {
  return tile.owned.contains(Point{box.midX(), box.midY()});
}

}  // namespace quintrel
