/*
 * Looks entries up by key and drops the one first stored longest ago; a lookup does not make an
 * entry younger.
 */
#include "seek/RecognitionCache.h"

namespace quintrel {

const std::vector<TextObservation>* RecognitionCache::find(const Key& key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

void RecognitionCache::store(const Key& key, std::vector<TextObservation> observations) {
  const auto [at, added] = entries_.insert_or_assign(key, std::move(observations));
  (void)at;
  // A replaced entry keeps its age; a second copy of its key would upset the eviction below.
  if (added) age_.push_back(key);
  while (entries_.size() > capacity_) {
    entries_.erase(age_.front());
    age_.pop_front();
  }
}

}  // namespace quintrel
