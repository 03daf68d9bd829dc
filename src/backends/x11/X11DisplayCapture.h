#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backends/x11/X11MonitorLayout.h"
#include "ports/DisplayCapture.h"

typedef struct _XDisplay Display;

namespace quintrel {

class X11Screens;

// Pictures of the X root window: MIT shared memory (XShmGetImage) where the server grants it,
// else XGetImage. A display number names a monitor as X11Screens numbers them; a rectangle is
// cut from the root in window-server points (clipped to the root). Opens its own connection;
// thread-safe (one capture at a time).
class X11DisplayCapture : public DisplayCapture {
 public:
  // Absent when the display cannot be opened; `error` then names it.
  static std::unique_ptr<X11DisplayCapture> open(const std::string& displayName, X11Screens& screens,
                                                 std::string& error);
  ~X11DisplayCapture() override;
  X11DisplayCapture(const X11DisplayCapture&) = delete;
  X11DisplayCapture& operator=(const X11DisplayCapture&) = delete;

  std::optional<BgraImage> captureDisplay(std::uint32_t displayNumber) override;
  std::optional<BgraImage> captureRect(std::uint32_t displayNumber, Rect rect) override;

  // Whether captures go through shared memory (false after the server refused it once).
  bool usesSharedMemory() const;
  // Never use shared memory (for a remote display, or to test the fallback).
  void disableSharedMemory();

 private:
  X11DisplayCapture(Display* display, X11Screens& screens);
  // Root pixels clipped to the root window; absent when nothing is left.
  std::optional<BgraImage> captureRoot(int x, int y, int width, int height);
  std::optional<BgraImage> captureShared(int x, int y, int width, int height);

  mutable std::mutex mutex_;
  Display* display_;
  X11Screens& screens_;
  bool sharedMemory_ = false;
};

}  // namespace quintrel
