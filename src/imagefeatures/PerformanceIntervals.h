/*
 * Collects wall-clock timings under phase names. A Scope notes the time when built and, on
 * destruction, hands the elapsed seconds to record, which folds them into that name's entry in one
 * map. Nested scopes each count their full duration, so totals of overlapping phases must not be
 * added up.
 */
#pragma once

#include <chrono>
#include <map>
#include <string>

namespace quintrel {

// Named, timed phases of the feature pipeline, kept as per-name totals for diagnostics and
// benchmarks (the pipeline's own signposts).
class PerformanceIntervals {
 public:
  struct Statistics {
    int count = 0;
    double totalSeconds = 0;
    double lastSeconds = 0;
  };

  // Records on early return or exception too. It keeps a reference, so the owner must outlive it;
  // a copy would count the phase twice.
  class Scope {
   public:
    Scope(PerformanceIntervals& owner, std::string name)
        : owner_(owner), name_(std::move(name)), start_(std::chrono::steady_clock::now()) {}
    ~Scope() { owner_.record(name_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count()); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    PerformanceIntervals& owner_;
    std::string name_;
    std::chrono::steady_clock::time_point start_;
  };

  void record(const std::string& name, double seconds) {
    // A new name starts from zeros. Recording 0.2 then 0.3 gives count 2, total 0.5, last 0.3.
    auto& statistics = intervals_[name];
    ++statistics.count;
    statistics.totalSeconds += seconds;
    statistics.lastSeconds = seconds;
  }
  const std::map<std::string, Statistics>& intervals() const { return intervals_; }
  void clear() { intervals_.clear(); }

 private:
  std::map<std::string, Statistics> intervals_;
};

}  // namespace quintrel
