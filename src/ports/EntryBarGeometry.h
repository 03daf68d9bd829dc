#pragma once

namespace quintrel {

// Screen geometry of the entry bar, in global screen coordinates with the origin at the
// bottom-left of the first screen and y upwards (the coordinates windows use).
struct EntryBarPoint {
  double x = 0;
  double y = 0;
  bool operator==(const EntryBarPoint&) const = default;
};

struct EntryBarSize {
  double width = 0;
  double height = 0;
  bool operator==(const EntryBarSize&) const = default;
};

struct EntryBarRect {
  EntryBarPoint origin;
  EntryBarSize size;

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }

  bool operator==(const EntryBarRect&) const = default;
};

struct EntryBarEdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EntryBarEdgeInsets&) const = default;
};

}  // namespace quintrel
