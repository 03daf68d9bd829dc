#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "touch/TouchOrigin.h"
#include "touch/TouchPoint.h"

namespace quintrel {

// One surviving touch of a frame, from either source.
struct Touch {
  TouchPoint pos;                     // normalised 0..1, origin bottom left
  std::optional<TouchPoint> absPos;   // sensor units; multitouch only
  std::optional<TouchPoint> velocity; // normalised; multitouch only
  int phase = 0;                      // after filtering
  int rawPhase = 0;                   // before filtering
  float deviceWidth = 0;
  float deviceHeight = 0;
  std::int64_t id = 0;
  std::string stringId;
  TouchOrigin touchOrigin = TouchOrigin::mtEvent;

  // Equality leaves out what changes without making it another touch report.
  friend bool operator==(const Touch& a, const Touch& b) {
    return a.pos == b.pos && a.deviceWidth == b.deviceWidth &&
           a.deviceHeight == b.deviceHeight && a.phase == b.phase && a.id == b.id &&
           a.touchOrigin == b.touchOrigin;
  }

  // "id" or "id:beginTimestamp" (shortest decimal that reads back, with ".0" for whole
  // numbers).
  static std::string makeStringId(std::int64_t id, std::optional<double> beginTimestamp);
};

struct TouchHash {
  std::size_t operator()(const Touch& touch) const {
    return std::hash<std::int64_t>{}(touch.id);
  }
};

}  // namespace quintrel
