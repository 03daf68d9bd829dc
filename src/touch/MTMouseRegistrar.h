#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "ports/MultitouchFramework.h"
#include "touch/MTTouchTracker.h"
#include "touch/TouchServices.h"

namespace quintrel {

// Keeps account of Magic Mice. Mice are never registered for contact frames; the map only
// ever shrinks, and its emptiness clears the model's mouse flag.
class MTMouseRegistrar {
 public:
  MTMouseRegistrar(DevicesModel& devicesModel, TouchServices& services);

  void unregisterDevice(std::uint64_t deviceId);
  MTTouchTracker& tracker() { return mtTouchTracker_; }

 private:
  DevicesModel& devicesModel_;
  TouchServices& services_;
  MTTouchTracker mtTouchTracker_;
  std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<MultitouchDevice>> registeredDevices_;
};

}  // namespace quintrel
