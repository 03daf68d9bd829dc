/*
 * Holds a set of slides as bits of one integer, so that a start zone can be cut down to the
 * enabled slides with plain bit operations. Each slide has its own bit, and corners is the union
 * of the four corner bits, 1 + 2 + 4 + 8 = 15.
 */
#pragma once

#include <cstdint>

namespace quintrel {

// The one-stroke slides, as a set. Top is the edge at y = 1, left the edge at x = 0.
struct OneDrawGesture {
  std::int64_t rawValue = 0;

  static const OneDrawGesture slideTopLeft;
  static const OneDrawGesture slideTopRight;
  static const OneDrawGesture slideBottomLeft;
  static const OneDrawGesture slideBottomRight;
  static const OneDrawGesture slideDown;
  static const OneDrawGesture corners;

  constexpr bool isEmpty() const { return rawValue == 0; }
  // Needs every bit of the other set, so an empty set is contained in any set although it
  // intersects none.
  constexpr bool contains(OneDrawGesture other) const {
    return (rawValue & other.rawValue) == other.rawValue;
  }
  constexpr bool intersects(OneDrawGesture other) const { return (rawValue & other.rawValue) != 0; }
  constexpr OneDrawGesture intersection(OneDrawGesture other) const {
    return {rawValue & other.rawValue};
  }
  constexpr OneDrawGesture subtracting(OneDrawGesture other) const {
    return {rawValue & ~other.rawValue};
  }
  friend constexpr bool operator==(OneDrawGesture, OneDrawGesture) = default;
};

// Defined outside the struct because the type is still incomplete inside its own body.
inline constexpr OneDrawGesture OneDrawGesture::slideTopLeft{1};
inline constexpr OneDrawGesture OneDrawGesture::slideTopRight{2};
inline constexpr OneDrawGesture OneDrawGesture::slideBottomLeft{4};
inline constexpr OneDrawGesture OneDrawGesture::slideBottomRight{8};
inline constexpr OneDrawGesture OneDrawGesture::slideDown{16};
inline constexpr OneDrawGesture OneDrawGesture::corners{15};

}  // namespace quintrel
