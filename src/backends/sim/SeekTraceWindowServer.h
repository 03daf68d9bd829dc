#pragma once

#include <functional>

#include "backends/sim/SimWindowServer.h"

namespace quintrel {

// The simulated window server, telling an observer where the pointer is warped.
class SeekTraceWindowServer : public SimWindowServer {
 public:
  void warpPointer(Point point) override {
    SimWindowServer::warpPointer(point);
    if (onWarp) onWarp(point);
  }
  std::function<void(Point)> onWarp;
};

}  // namespace quintrel
