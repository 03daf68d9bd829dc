#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "imagefeatures/FloatVector.h"
#include "imagefeatures/SIFTDescriptor.h"

namespace quintrel {

// An approximate nearest-neighbour index over descriptors: one level per key component
// (components in [0, 1], quantised into numberOfBins bins), descriptors at the leaves, and the
// leaves linked in key order into a ring so a search can also look at neighbouring leaves.
// Build once (insert everything, then link), then only search.
class Trie {
 public:
  struct Match {
    const SIFTDescriptor* value = nullptr;  // points into the trie that was searched
    float distance = 0;
  };

  // Keeps the latest improvements of a search, best first; holds at most `capacity`.
  template <typename T>
  class FiniteQueue {
   public:
    explicit FiniteQueue(std::size_t capacity) : capacity(capacity) {}
    void pushFront(T value) {
      values.push_front(std::move(value));
      if (values.size() > capacity) values.pop_back();
    }
    bool empty() const { return values.empty(); }
    std::size_t size() const { return values.size(); }
    const T& operator[](std::size_t i) const { return values[i]; }

    std::size_t capacity;
    std::deque<T> values;
  };

  explicit Trie(int numberOfBins);
  Trie(const Trie&) = delete;
  Trie& operator=(const Trie&) = delete;

  // Bin of one key component: x·(numberOfBins − 1) rounded half away from zero.
  int bin(float component) const;
  void insert(const FloatVector& key, SIFTDescriptor descriptor);
  // Descriptors stored in this subtree.
  int count() const;
  // Whether the exact path of the key exists.
  bool contains(const FloatVector& key) const;
  // Builds the leaf ring; call after the last insert.
  void link();
  // Compares the query with the leaf the key leads to and with `neighbours` leaves on each
  // side of it; the queue holds the running improvements.
  FiniteQueue<Match> search(const FloatVector& key, const SIFTDescriptor& query, int neighbours, std::size_t capacity);

  int nodeCountMetric = 0;
  int comparisonCountMetric = 0;
  int numberOfBins;
  bool hasNodes = false;
  std::vector<std::unique_ptr<Trie>> nodes;
  std::vector<SIFTDescriptor> values;
  Trie* rightNode = nullptr;
  Trie* leftNode = nullptr;

 private:
  void collectLeaves(std::vector<Trie*>& leaves);
  // The child of the bin, or the nearest existing one.
  Trie* closestChild(int wanted);
  void compare(const SIFTDescriptor& query, FiniteQueue<Match>& queue) const;
};

}  // namespace quintrel
