#include "seek/TilePlan.h"

#include <algorithm>
#include <cmath>

namespace quintrel {
namespace {

// A strip of the picture beside the front window narrower or lower than this holds no text.
constexpr double kMinSide = 8;
// The front window is not cut finer than this to balance its strips: about two lines of text.
constexpr double kMinStripRows = 48;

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

// A cut between two strips: the owned rows part at `at`; the strip above reads down to
// `below`, the one below from `above`.
struct Cut {
  double at;
  double above;
  double below;
};

// Where to cut a region near `even`: the nearest flat row within the margin, read past by as
// many flat rows as follow it (up to the pad), so that no glyph, nor a sliver of the next
// line, touches the strip's edge; or `even` itself with the strips overlapping by the margin.
Cut cutNear(const BgraImage& picture, const Rect& region, double even, int margin, int pad) {
  const int left = static_cast<int>(region.minX());
  const int right = static_cast<int>(region.maxX());
  const auto flatRow = [&](int y) { return y > region.minY() && y < region.maxY() && flat(picture, y, left, right); };
  for (int d = 0; d <= margin; ++d) {
    for (const int y : {static_cast<int>(even) - d, static_cast<int>(even) + d}) {
      if (!flatRow(y)) continue;
      int above = y;
      while (above > y - pad && flatRow(above - 1)) --above;
      int below = y;
      while (below < y + pad && flatRow(below)) ++below;
      return Cut{static_cast<double>(y), static_cast<double>(above), static_cast<double>(below)};
    }
  }
  return Cut{even, even - margin, even + margin};
}

}  // namespace

std::vector<RecognitionTile> TilePlan::make(const BgraImage& picture, const std::optional<Rect>& focus,
                                            const std::optional<Point>& pointer, int parallel, int rows,
                                            int margin) {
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
    int n = std::max(1, static_cast<int>(std::ceil(region.height() / rows)));
    const bool front = r == 0 && regions.size() > 1;
    if (front && parallel > 1) {
      // As many strips as are read at once, or a multiple of that, so they finish together;
      // more strips than the window's height allows at kMinStripRows are not worth it.
      const int thinnest = static_cast<int>(region.height() / kMinStripRows);
      const int balanced = n <= parallel ? std::min(parallel, thinnest) : (n + parallel - 1) / parallel * parallel;
      if (balanced > n && balanced <= thinnest) n = balanced;
    }
    // The cuts from top to bottom; the region's own edges are read up to, not past.
    std::vector<Cut> cuts{{region.minY(), region.minY(), region.minY()}};
    for (int i = 1; i < n; ++i) {
      cuts.push_back(cutNear(picture, region, region.minY() + std::round(region.height() * i / n), margin, kPad));
    }
    cuts.push_back(Cut{region.maxY(), region.maxY(), region.maxY()});
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      const Cut& top = cuts[i];
      const Cut& bottom = cuts[i + 1];
      const Rect owned(region.minX(), top.at, region.width(), bottom.at - top.at);
      const Rect read = Rect(region.minX(), top.above, region.width(), bottom.below - top.above).intersection(region);
      tiles.push_back(RecognitionTile{tiles.size(), read, owned});
      inFocus.push_back(front);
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
