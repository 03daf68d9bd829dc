#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "ports/DisplayCapture.h"

namespace quintrel {

// Displays whose pictures the test provides; a display without one cannot be captured.
// A rectangle is cut from the display's picture at one pixel per point. Records every
// request. Thread-safe.
class SimDisplayCapture : public DisplayCapture {
 public:
  void setPicture(std::uint32_t displayNumber, BgraImage picture);

  struct Request {
    std::uint32_t displayNumber;
    std::optional<Rect> rect;
  };
  std::vector<Request> requests() const;

  std::optional<BgraImage> captureDisplay(std::uint32_t displayNumber) override;
  std::optional<BgraImage> captureRect(std::uint32_t displayNumber, Rect rect) override;

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, BgraImage> pictures_;
  std::vector<Request> requests_;
};

}  // namespace quintrel
