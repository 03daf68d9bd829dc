#pragma once

#include <cstdint>

namespace quintrel {

// The caps-plus combinations, in the order they are applied.
enum class CapsPlusType : std::uint8_t {
  capsSpaceEnter = 0,
  capsWasdArrows = 1,
  capsHjklArrows = 2,
  capsIjklArrows = 3,
  capsHomeSymbol = 4,
};

// A set of CapsPlusType, one bit per member; a value so the per-event path never allocates.
class CapsPlusSet {
 public:
  constexpr bool isEmpty() const { return bits_ == 0; }
  constexpr bool contains(CapsPlusType type) const { return (bits_ & bit(type)) != 0; }
  constexpr void insert(CapsPlusType type) { bits_ |= bit(type); }
  friend constexpr bool operator==(CapsPlusSet, CapsPlusSet) = default;

 private:
  static constexpr std::uint8_t bit(CapsPlusType type) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(type));
  }
  std::uint8_t bits_ = 0;
};

}  // namespace quintrel
