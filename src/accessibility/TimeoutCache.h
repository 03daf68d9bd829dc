#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

#include "base/Clock.h"

namespace quintrel {

// A small cache whose entries live for a fixed time. Entries are kept in a list in insertion
// order (oldest first), so expired ones can be swept from the front; a sweep runs only on a
// write and at most once every ten seconds, and a look-up never answers an expired entry even
// before it was swept. Not synchronised: use from one thread.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class TimeoutCache {
 public:
  static constexpr std::uint64_t kPurgeInterval = 10'000;

  // timeout: lifetime of an entry in milliseconds of the clock's uptime.
  TimeoutCache(const Clock& clock, std::uint64_t timeout) : clock_(clock), timeout_(timeout) {}

  std::optional<Value> lookup(const Key& key) const {
    const auto found = cache_.find(key);
    if (found == cache_.end()) return std::nullopt;
    if (found->second->expirationTimestamp < clock_.uptimeMilliseconds()) return std::nullopt;
    return found->second->value;
  }

  // Stores the value under the key, or only forgets the key when the value is absent.
  void set(std::optional<Value> value, const Key& key) {
    remove(key);
    const std::uint64_t now = clock_.uptimeMilliseconds();
    if (purgeRestrictionExpirationTimestamp_ < now) {
      while (!entries_.empty() && entries_.front().expirationTimestamp < now) {
        cache_.erase(entries_.front().key);
        entries_.pop_front();
      }
      purgeRestrictionExpirationTimestamp_ = now + kPurgeInterval;
    }
    if (value) {
      entries_.push_back(Entry{key, std::move(*value), now + timeout_});
      cache_.emplace(key, std::prev(entries_.end()));
    }
  }

  void remove(const Key& key) {
    const auto found = cache_.find(key);
    if (found == cache_.end()) return;
    entries_.erase(found->second);
    cache_.erase(found);
  }

  std::uint64_t timeout() const { return timeout_; }
  std::uint64_t purgeRestrictionExpirationTimestamp() const {
    return purgeRestrictionExpirationTimestamp_;
  }
  // Entries held, expired ones not yet swept included.
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Key key;
    Value value;
    std::uint64_t expirationTimestamp;
  };
  using List = std::list<Entry>;  // head = front, tail = back

  const Clock& clock_;
  std::uint64_t timeout_;
  List entries_;
  std::unordered_map<Key, typename List::iterator, Hash> cache_;
  std::uint64_t purgeRestrictionExpirationTimestamp_ = 0;
};

}  // namespace quintrel
