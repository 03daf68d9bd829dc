#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace quintrel {

// Points, sizes and rectangles in points (doubles). Which way y grows depends on the space:
// window-server and accessibility rectangles have y downwards from the top-left of the first
// screen, windows and match rectangles y upwards from its bottom-left.
struct Point {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0.0;
  double height = 0.0;
  bool operator==(const Size&) const = default;
};

// A rectangle with a non-negative size, or the null rectangle: the answer for "no
// rectangle" (no frame, or two rectangles that do not meet), which callers test with isNull().
struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(double x, double y, double width, double height)
      : origin{x, y}, size{width, height} {}
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}

  static constexpr Rect null() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return Rect(inf, inf, 0.0, 0.0);
  }
  bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
  // Null, or without area.
  bool isEmpty() const { return isNull() || size.width <= 0.0 || size.height <= 0.0; }

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2.0; }
  double midY() const { return origin.y + size.height / 2.0; }

  // The common part; edges that only touch give a rectangle without area, disjoint
  // rectangles (or a null one) give the null rectangle.
  Rect intersection(const Rect& other) const {
    if (isNull() || other.isNull()) return null();
    const double left = std::max(minX(), other.minX());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::max(minY(), other.minY());
    const double top = std::min(maxY(), other.maxY());
    if (left > right || bottom > top) return null();
    return Rect(left, bottom, right - left, top - bottom);
  }
  // True when the rectangles share some area.
  bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
  // Half-open containment: the minimum edges belong to the rectangle, the maximum ones not.
  bool contains(Point p) const {
    return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  // True when `inner` lies wholly inside; edges may touch. Never for a null rectangle.
  bool contains(const Rect& inner) const {
    return !isNull() && !inner.isNull() && inner.minX() >= minX() && inner.maxX() <= maxX() &&
           inner.minY() >= minY() && inner.maxY() <= maxY();
  }

  bool operator==(const Rect& other) const {
    if (isNull() || other.isNull()) return isNull() && other.isNull();
    return origin == other.origin && size == other.size;
  }
};

}  // namespace quintrel
