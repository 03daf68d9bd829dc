/*
 * Implements componentwise arithmetic and simple statistics on float vectors, accumulating in
 * single precision. The statistics build on one another: both deviations shift a copy by the
 * negated mean and take its sum of squares, and the standard scores divide that shifted copy by
 * the sample deviation. The operators work on a copy and leave their operands unchanged; those
 * that take two vectors compare lengths first.
 */
#include "imagefeatures/FloatVector.h"

#include <cmath>
#include <cstdio>

#include "base/Precondition.h"

namespace quintrel {

namespace {
void requireSameCount(const FloatVector& a, const FloatVector& b) {
  QUINTREL_PRECONDITION(a.components.size() == b.components.size(), "vector operands must have equal lengths");
}
}  // namespace

float FloatVector::sum() const {
  float total = 0;
  for (const float x : components) total += x;
  return total;
}

float FloatVector::sumOfSquares() const {
  float total = 0;
  for (const float x : components) total += x * x;
  return total;
}

float FloatVector::length() const { return std::sqrt(sumOfSquares()); }

// The zero check avoids 0/0, which would fill the result with NaN. For {3, 4} the length is 5 and
// the result {0.6, 0.8}.
FloatVector FloatVector::normalized() const {
  const float l = length();
  return l == 0 ? *this : *this / l;
}

float FloatVector::mean() const {
  QUINTREL_PRECONDITION(!components.empty(), "the mean of an empty vector");
  return sum() / static_cast<float>(components.size());
}

// An empty vector is rejected inside mean(). For {1, 3} the mean is 2, the squares sum to 2, and
// √(2/2) gives 1.
float FloatVector::populationStandardDeviation() const {
  return std::sqrt((*this + -mean()).sumOfSquares() / static_cast<float>(components.size()));
}

float FloatVector::sampleStandardDeviation() const {
  // With one value the divisor below would be 0, and with none the unsigned subtraction would wrap
  // around. For {1, 3} the result is √(2/1), about 1.414.
  QUINTREL_PRECONDITION(components.size() >= 2, "a sample standard deviation needs two values");
  return std::sqrt((*this + -mean()).sumOfSquares() / static_cast<float>(components.size() - 1));
}

FloatVector FloatVector::standardScores() const {
  const float deviation = sampleStandardDeviation();
  // Equal values come back as they are, not centred: {5, 5} stays {5, 5} instead of becoming
  // zeros.
  if (deviation == 0) return *this;
  return (*this + -mean()) / deviation;
}

float FloatVector::dot(const FloatVector& other) const {
  requireSameCount(*this, other);
  float total = 0;
  for (std::size_t i = 0; i < components.size(); ++i) total += components[i] * other.components[i];
  return total;
}

// Both lengths must be nonzero for a finite result. For operands that are already normalized the
// divisor is about 1, so dot() alone gives nearly the same value.
float FloatVector::cosine(const FloatVector& other) const { return dot(other) / (length() * other.length()); }

// Leaving out the square root keeps the order of distances. For {1, 2} and {4, 6} the result is 9
// + 16 = 25.
float FloatVector::distanceSquared(const FloatVector& other) const {
  requireSameCount(*this, other);
  float total = 0;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const float d = components[i] - other.components[i];
    total += d * d;
  }
  return total;
}

FloatVector FloatVector::squared() const {
  FloatVector result = *this;
  for (float& x : result.components) x *= x;
  return result;
}

FloatVector FloatVector::operator+(const FloatVector& other) const {
  requireSameCount(*this, other);
  FloatVector result = *this;
  for (std::size_t i = 0; i < components.size(); ++i) result.components[i] += other.components[i];
  return result;
}

FloatVector FloatVector::operator-(const FloatVector& other) const {
  requireSameCount(*this, other);
  FloatVector result = *this;
  for (std::size_t i = 0; i < components.size(); ++i) result.components[i] -= other.components[i];
  return result;
}

FloatVector FloatVector::operator+(float scalar) const {
  FloatVector result = *this;
  for (float& x : result.components) x += scalar;
  return result;
}

FloatVector FloatVector::operator/(float scalar) const {
  FloatVector result = *this;
  for (float& x : result.components) x /= scalar;
  return result;
}

std::string FloatVector::description() const {
  std::string text = "<Vector [";
  char number[32];
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) text += ", ";
    // The size argument bounds the write, so the text of an extremely large component is cut to
    // fit the buffer.
    std::snprintf(number, sizeof number, "%0.3f", static_cast<double>(components[i]));
    text += number;
  }
  return text + "]";
}

}  // namespace quintrel
