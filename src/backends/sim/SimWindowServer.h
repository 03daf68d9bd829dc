#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "ports/WindowServer.h"

namespace quintrel {

// A window server whose window list and pointer the test sets. Counts the list queries so
// tests can see what a cache saved. Thread-safe.
class SimWindowServer : public WindowServer {
 public:
  // Front-most first.
  void setWindows(std::vector<WindowDescription> windows);
  void setPointer(std::optional<Point> pointer);

  int onScreenQueries() const;
  int describeQueries() const;

  std::vector<WindowDescription> onScreenWindows() override;
  std::vector<WindowDescription> describeWindows(const std::vector<std::uint32_t>& numbers) override;
  std::optional<std::uint32_t> windowNumberAt(Point point) override;
  std::optional<Point> pointerLocation() override;

 private:
  mutable std::mutex mutex_;
  std::vector<WindowDescription> windows_;
  std::optional<Point> pointer_;
  int onScreenQueries_ = 0;
  int describeQueries_ = 0;
};

}  // namespace quintrel
