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
  // Absent: the pointer cannot be read (warping still moves it).
  void setPointer(std::optional<Point> pointer);
  void setModifierFlags(EventFlags flags);
  // Every warp, in order.
  std::vector<Point> warps() const;

  int onScreenQueries() const;
  int describeQueries() const;

  std::vector<WindowDescription> onScreenWindows() override;
  std::vector<WindowDescription> describeWindows(const std::vector<std::uint32_t>& numbers) override;
  std::optional<std::uint32_t> windowNumberAt(Point point) override;
  std::optional<Point> pointerLocation() override;
  void warpPointer(Point point) override;
  EventFlags modifierFlags() override;

 private:
  mutable std::mutex mutex_;
  std::vector<WindowDescription> windows_;
  std::optional<Point> pointer_;
  bool pointerReadable_ = true;
  std::vector<Point> warps_;
  EventFlags modifierFlags_ = 0;
  int onScreenQueries_ = 0;
  int describeQueries_ = 0;
};

}  // namespace quintrel
