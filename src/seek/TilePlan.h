#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "seek/BgraImage.h"

namespace quintrel {

// One piece of a picture that is recognised on its own. Picture pixels, origin top-left.
struct RecognitionTile {
  std::size_t index = 0;  // its place in the plan, top-down within each region
  Rect read;              // what the recogniser is shown: the owned rows and a margin around them
  Rect owned;             // a line whose centre lies here belongs to this tile
};

// Cuts a picture into strips that are recognised one by one, so that the first lines arrive
// while the rest are still being read and an unchanged strip can be reused. The focus (the
// front window) is cut on its own and comes first, then the rest of the picture around it;
// within each, the strips nearest the pointer come first. A strip is cut where a row of its
// region is one flat colour (the gap between two lines of text), looked for within a margin of
// the even cut, and read past it as far as the rows stay flat (a few); where there is no such row the strips overlap by the margin above and below,
// so a line cut by one strip's edge lies whole in the strip that owns its centre (lines up to
// twice the margin tall). A picture no taller than one strip with its margins is read whole.
// The front window is cut into as many strips as are read at once (`parallel`), or a multiple
// of that, though into none lower than about two lines, so that its strips finish together.
class TilePlan {
 public:
  static constexpr int kRows = 160;
  static constexpr int kMargin = 24;
  // Flat rows read past a cut between lines at most, so no glyph touches the strip's edge.
  static constexpr int kPad = 4;

  // The tiles in the order they should be read.
  static std::vector<RecognitionTile> make(const BgraImage& picture, const std::optional<Rect>& focus,
                                           const std::optional<Point>& pointer, int parallel = 1,
                                           int rows = kRows, int margin = kMargin);
  // Whether a line with this box (picture pixels, origin top-left) belongs to the tile.
  static bool owns(const RecognitionTile& tile, const Rect& box);
};

}  // namespace quintrel
