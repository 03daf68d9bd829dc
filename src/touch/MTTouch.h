#pragma once

#include <cstddef>
#include <cstdint>

namespace quintrel {

// The multitouch framework's contact records, byte for byte as it hands them over (little
// endian). Frames are copied straight out of the framework's buffer, so the layout is fixed.
struct MTPoint {
  float x = 0;
  float y = 0;
};

struct MTVector {
  MTPoint position;
  MTPoint velocity;
};

// Stage of a contact path: 1-3 the path starts (start-in-range, hover-in-range, make-touch),
// 4 touching, 5-7 the path ends (break-touch, linger-in-range, out-of-range). Anything else is
// no stage.
using MTPathStage = std::uint32_t;

struct MTTouch {
  std::int32_t frame = 0;
  double timestamp = 0;  // seconds; preceded by 4 bytes of padding
  std::int32_t pathIndex = 0;
  MTPathStage stage = 0;
  std::int32_t fingerID = 0;
  std::int32_t handID = 0;
  MTVector normalizedVector;  // 0..1 on both axes, origin bottom left
  float zTotal = 0;
  float zPressure = 0;
  float angle = 0;
  float majorAxis = 0;
  float minorAxis = 0;
  MTVector absoluteVector;  // sensor units of the device
  std::int32_t field14 = 0;
  std::int32_t field15 = 0;
  float zDensity = 0;
};

static_assert(sizeof(MTPoint) == 8);
static_assert(sizeof(MTVector) == 16);
static_assert(sizeof(MTTouch) == 96);
static_assert(offsetof(MTTouch, frame) == 0);
static_assert(offsetof(MTTouch, timestamp) == 8);
static_assert(offsetof(MTTouch, pathIndex) == 16);
static_assert(offsetof(MTTouch, stage) == 20);
static_assert(offsetof(MTTouch, fingerID) == 24);
static_assert(offsetof(MTTouch, handID) == 28);
static_assert(offsetof(MTTouch, normalizedVector) == 32);
static_assert(offsetof(MTTouch, zTotal) == 48);
static_assert(offsetof(MTTouch, zPressure) == 52);
static_assert(offsetof(MTTouch, angle) == 56);
static_assert(offsetof(MTTouch, majorAxis) == 60);
static_assert(offsetof(MTTouch, minorAxis) == 64);
static_assert(offsetof(MTTouch, absoluteVector) == 68);
static_assert(offsetof(MTTouch, field14) == 84);
static_assert(offsetof(MTTouch, field15) == 88);
static_assert(offsetof(MTTouch, zDensity) == 92);

}  // namespace quintrel
