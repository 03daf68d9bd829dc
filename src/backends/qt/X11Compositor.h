#pragma once

namespace quintrel {

// Whether a compositing manager runs on the X screen (it owns the _NET_WM_CM_S<n> selection),
// so that translucent windows really are translucent. False on other platforms.
class X11Compositor {
 public:
  static bool isRunning();
};

}  // namespace quintrel
