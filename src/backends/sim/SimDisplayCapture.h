#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "ports/DisplayCapture.h"

namespace quintrel {

// Displays whose pictures the test provides; a display without one cannot be captured.
// A rectangle (window-server coordinates) is cut from the part of the display's picture it
// covers; the part of it off the display is left out. Records every request. Thread-safe.
class SimDisplayCapture : public DisplayCapture {
 public:
  // Without bounds the display sits at the window server's origin at one pixel per point;
  // with them (window-server coordinates) the picture is spread over the bounds.
  void setPicture(std::uint32_t displayNumber, BgraImage picture, std::optional<Rect> bounds = std::nullopt);

  struct Request {
    std::uint32_t displayNumber;
    std::optional<Rect> rect;
  };
  std::vector<Request> requests() const;

  std::optional<BgraImage> captureDisplay(std::uint32_t displayNumber) override;
  std::optional<BgraImage> captureRect(std::uint32_t displayNumber, Rect rect) override;

 private:
  mutable std::mutex mutex_;
  struct Display {
    BgraImage picture;
    std::optional<Rect> bounds;
  };
  std::map<std::uint32_t, Display> displays_;
  std::vector<Request> requests_;
};

}  // namespace quintrel
