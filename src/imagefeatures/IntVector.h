#pragma once

#include <string>
#include <vector>

namespace quintrel {

// A plain vector of integers; count() is always the number of components.
struct IntVector {
  std::vector<int> components;

  IntVector() = default;
  explicit IntVector(std::vector<int> values) : components(std::move(values)) {}

  int count() const { return static_cast<int>(components.size()); }
  int operator[](int i) const { return components[static_cast<std::size_t>(i)]; }
  // "<Vector [1, 2, 3]"-style text, as the float vector writes it.
  std::string description() const;

  friend bool operator==(const IntVector&, const IntVector&) = default;
};

}  // namespace quintrel
