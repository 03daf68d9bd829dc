#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "ports/TextRecognizer.h"
#include "seek/CaptureFilterType.h"

namespace quintrel {

// What was recognised in pieces of pictures, by the fingerprint of their pixels, so a piece of
// the screen that has not changed since is not read again. Keeps the newest entries up to its
// capacity. Not thread-safe: its owner keeps it on one queue.
class RecognitionCache {
 public:
  struct Key {
    std::uint64_t pixels = 0;  // fingerprint of the part read
    CaptureFilterType filter = CaptureFilterType::basic;
    // Picture size and the tile's read and owned rectangles, in whole pixels: the stored lines
    // are normalised to the picture and limited to the owned part.
    std::array<int, 10> geometry{};
    auto operator<=>(const Key&) const = default;
  };

  explicit RecognitionCache(std::size_t capacity = 512) : capacity_(capacity) {}

  const std::vector<TextObservation>* find(const Key& key) const;
  void store(const Key& key, std::vector<TextObservation> observations);
  std::size_t size() const { return entries_.size(); }

 private:
  std::size_t capacity_;
  std::map<Key, std::vector<TextObservation>> entries_;
  std::deque<Key> age_;  // oldest first
};

}  // namespace quintrel
