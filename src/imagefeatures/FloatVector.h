#pragma once

#include <string>
#include <vector>

namespace quintrel {

// A plain vector of 32-bit floats with the arithmetic the matching needs. Binary operations
// require operands of equal length (a programming error otherwise).
struct FloatVector {
  std::vector<float> components;

  FloatVector() = default;
  explicit FloatVector(std::vector<float> values) : components(std::move(values)) {}
  static FloatVector zeros(int count) { return FloatVector(std::vector<float>(static_cast<std::size_t>(count), 0.0f)); }

  int count() const { return static_cast<int>(components.size()); }
  float operator[](int i) const { return components[static_cast<std::size_t>(i)]; }
  float& operator[](int i) { return components[static_cast<std::size_t>(i)]; }

  float sum() const;
  float sumOfSquares() const;
  float length() const;
  // x / length; unchanged when the length is 0.
  FloatVector normalized() const;
  float mean() const;
  // √(Σ(x − mean)²/n).
  float populationStandardDeviation() const;
  // √(Σ(x − mean)²/(n − 1)); needs n ≥ 2.
  float sampleStandardDeviation() const;
  // (x − mean)/sample standard deviation; unchanged when that deviation is 0.
  FloatVector standardScores() const;
  float dot(const FloatVector& other) const;
  float cosine(const FloatVector& other) const;
  float distanceSquared(const FloatVector& other) const;
  FloatVector squared() const;

  FloatVector operator+(const FloatVector& other) const;
  FloatVector operator-(const FloatVector& other) const;
  FloatVector operator+(float scalar) const;
  FloatVector operator/(float scalar) const;

  // "<Vector [0.100, 0.200]"-style text: components with "%0.3f".
  std::string description() const;

  friend bool operator==(const FloatVector&, const FloatVector&) = default;
};

}  // namespace quintrel
