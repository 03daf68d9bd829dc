/*
 * Holds a width and height as whole numbers, zero by default and equal when both match.
 */
#pragma once

namespace quintrel {

struct IntegralSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const IntegralSize&, const IntegralSize&) = default;
};

}  // namespace quintrel
