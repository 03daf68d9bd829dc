/*
 * Stores descriptors in a tree whose path is the quantised key, and searches it approximately.
 * Insertion creates the path, linking joins the leaves into a ring, and a search descends to one
 * leaf and then walks the ring both ways. The steps must come in that order, because a leaf added
 * after linking is not in the ring. Keys need the same length throughout, so that descriptors sit
 * only at the deepest level.
 */
#include "imagefeatures/Trie.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/Precondition.h"

namespace quintrel {

Trie::Trie(int numberOfBins) : numberOfBins(numberOfBins) {
  // With a single bin the scale factor in bin() would be 0 and every component would land in bin
  // 0.
  QUINTREL_PRECONDITION(numberOfBins >= 2, "a trie needs at least two bins");
  nodes.resize(static_cast<std::size_t>(numberOfBins));
}

int Trie::bin(float component) const {
  // NaN fails this check too, since both comparisons are false for it.
  QUINTREL_PRECONDITION(component >= 0.0f && component <= 1.0f, "key components must lie in [0, 1]");
  // With 8 bins, 0.5 becomes 3.5 and rounds to bin 4, while 1.0 gives 7, the last bin.
  const int b = static_cast<int>(std::round(component * static_cast<float>(numberOfBins - 1)));
  QUINTREL_PRECONDITION(b < numberOfBins, "bin beyond the bin count");
  return b;
}

void Trie::insert(const FloatVector& key, SIFTDescriptor descriptor) {
  Trie* node = this;
  for (const float component : key.components) {
    auto& child = node->nodes[static_cast<std::size_t>(node->bin(component))];
    if (!child) {
      child = std::make_unique<Trie>(numberOfBins);
      node->hasNodes = true;
    }
    node = child.get();
  }
  // Descriptors whose keys quantise to the same path share this leaf; none replaces another.
  node->values.push_back(std::move(descriptor));
}

int Trie::count() const {
  int total = static_cast<int>(values.size());
  for (const auto& child : nodes) {
    if (child) total += child->count();
  }
  return total;
}

// Only the path is tested, so a prefix of an inserted key also counts as contained.
bool Trie::contains(const FloatVector& key) const {
  const Trie* node = this;
  for (const float component : key.components) {
    node = node->nodes[static_cast<std::size_t>(node->bin(component))].get();
    if (node == nullptr) return false;
  }
  return true;
}

void Trie::collectLeaves(std::vector<Trie*>& leaves) {
  if (!hasNodes) {
    leaves.push_back(this);
    return;
  }
  // Visiting bins in ascending order yields the leaves in key order, which makes ring neighbours
  // close in the leading components.
  for (auto& child : nodes) {
    if (child) child->collectLeaves(leaves);
  }
}

void Trie::link() {
  std::vector<Trie*> leaves;
  collectLeaves(leaves);
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // The modulo closes the ring: of 3 leaves, the last links to the first. A lone leaf becomes
    // its own neighbour on both sides.
    Trie* next = leaves[(i + 1) % leaves.size()];
    leaves[i]->rightNode = next;
    next->leftNode = leaves[i];
  }
  for (const Trie* leaf : leaves) {
    QUINTREL_PRECONDITION(leaf->leftNode != nullptr && leaf->rightNode != nullptr, "a leaf without ring neighbours");
  }
}

Trie* Trie::closestChild(int wanted) {
  if (Trie* exact = nodes[static_cast<std::size_t>(wanted)].get()) return exact;
  Trie* best = nullptr;
  int bestDistance = std::numeric_limits<int>::max();
  for (int b = 0; b < numberOfBins; ++b) {
    if (!nodes[static_cast<std::size_t>(b)]) continue;
    // With 8 bins and bin 0 wanted, bin 7 scores 7 − 7 = 0 and so beats an occupied bin 1.
    int distance = std::abs(b - wanted);
    // The outermost bins wrap around onto each other.
    if (distance >= numberOfBins - 1) distance -= numberOfBins - 1;
    if (distance < bestDistance) {  // ties keep the lower bin
      bestDistance = distance;
      best = nodes[static_cast<std::size_t>(b)].get();
    }
  }
  return best;
}

void Trie::compare(const SIFTDescriptor& query, FiniteQueue<Match>& queue) const {
  for (const SIFTDescriptor& candidate : values) {
    QUINTREL_PRECONDITION(candidate.features.count() == query.features.count(), "feature vectors of different lengths");
    long long sum = 0;
    const int* a = query.features.components.data();
    const int* b = candidate.features.components.data();
    for (std::size_t i = 0; i < query.features.components.size(); ++i) {
      // Squares are summed in 64 bits because their total over a long vector can exceed an int.
      const long long d = a[i] - b[i];
      sum += d * d;
    }
    const float distance = std::sqrt(static_cast<float>(sum));
    const float best = queue.empty() ? std::numeric_limits<float>::max() : queue[0].distance;
    // Only a strict improvement enters, which keeps the queue sorted. Distances 5, 3, 4 leave 3
    // and 5: the second entry is the previous best, not necessarily the second nearest.
    if (distance < best) queue.pushFront({&candidate, distance});
  }
}

Trie::FiniteQueue<Trie::Match> Trie::search(const FloatVector& key, const SIFTDescriptor& query, int neighbours,
                                            std::size_t capacity) {
  // The counters live in the trie being searched, so concurrent searches must not share one.
  nodeCountMetric = 0;
  comparisonCountMetric = 0;
  FiniteQueue<Match> queue(capacity);
  Trie* node = this;
  for (const float component : key.components) {
    node = node->closestChild(node->bin(component));
    QUINTREL_PRECONDITION(node != nullptr, "trie descent found no child");
    ++nodeCountMetric;
  }
  QUINTREL_PRECONDITION(!node->hasNodes, "trie descent must end at a leaf");
  node->compare(query, queue);
  comparisonCountMetric += static_cast<int>(node->values.size());
  Trie* leaf = node;
  // Before link() the pointers are null and only the first leaf is compared. In a small ring the
  // walks revisit leaves; a repeat cannot beat the best distance, but it is counted again.
  for (int i = 0; i < neighbours && leaf->leftNode; ++i) {
    leaf = leaf->leftNode;
    leaf->compare(query, queue);
    comparisonCountMetric += static_cast<int>(leaf->values.size());
  }
  leaf = node;
  for (int i = 0; i < neighbours && leaf->rightNode; ++i) {
    leaf = leaf->rightNode;
    leaf->compare(query, queue);
    comparisonCountMetric += static_cast<int>(leaf->values.size());
  }
  return queue;
}

}  // namespace quintrel
