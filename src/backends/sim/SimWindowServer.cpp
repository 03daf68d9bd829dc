/*
 * Answers window, pointer and modifier queries from values set beforehand, with each method
 * holding the one mutex throughout. Results are returned by value, so a caller keeps a snapshot
 * that later changes do not touch. The two list queries are counted, and a warp is both logged and
 * applied to the pointer.
 */
#include "backends/sim/SimWindowServer.h"

#include <algorithm>

namespace quintrel {

void SimWindowServer::setWindows(std::vector<WindowDescription> windows) {
  std::lock_guard lock(mutex_);
  windows_ = std::move(windows);
}

void SimWindowServer::setPointer(std::optional<Point> pointer) {
  std::lock_guard lock(mutex_);
  pointerReadable_ = pointer.has_value();
  pointer_ = pointer;
}

void SimWindowServer::setModifierFlags(EventFlags flags) {
  std::lock_guard lock(mutex_);
  modifierFlags_ = flags;
}

std::vector<Point> SimWindowServer::warps() const {
  std::lock_guard lock(mutex_);
  return warps_;
}

void SimWindowServer::warpPointer(Point point) {
  std::lock_guard lock(mutex_);
  warps_.push_back(point);
  // pointerReadable_ is left alone, so after setPointer(nullopt) a warp is stored but
  // pointerLocation() still returns nothing.
  pointer_ = point;
}

EventFlags SimWindowServer::modifierFlags() {
  std::lock_guard lock(mutex_);
  return modifierFlags_;
}

int SimWindowServer::onScreenQueries() const {
  std::lock_guard lock(mutex_);
  return onScreenQueries_;
}

int SimWindowServer::describeQueries() const {
  std::lock_guard lock(mutex_);
  return describeQueries_;
}

std::vector<WindowDescription> SimWindowServer::onScreenWindows() {
  std::lock_guard lock(mutex_);
  ++onScreenQueries_;
  return windows_;
}

std::vector<WindowDescription> SimWindowServer::describeWindows(const std::vector<std::uint32_t>& numbers) {
  std::lock_guard lock(mutex_);
  ++describeQueries_;
  std::vector<WindowDescription> described;
  for (const WindowDescription& w : windows_) {
    // Matches come back in window-list order, not in the order of the requested numbers. Unknown
    // numbers are skipped, as are windows without a number.
    if (w.number && std::find(numbers.begin(), numbers.end(), *w.number) != numbers.end()) {
      described.push_back(w);
    }
  }
  return described;
}

std::optional<std::uint32_t> SimWindowServer::windowNumberAt(Point point) {
  std::lock_guard lock(mutex_);
  for (const WindowDescription& w : windows_) {
    // The first hit in list order wins. A window lacking a number or bounds is passed over, so one
    // behind it can answer.
    if (w.number && w.bounds && w.bounds->contains(point)) return w.number;
  }
  return std::nullopt;
}

std::optional<Point> SimWindowServer::pointerLocation() {
  std::lock_guard lock(mutex_);
  if (!pointerReadable_) return std::nullopt;
  return pointer_;
}

}  // namespace quintrel
