#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "keyboard/RelaxedAtomic.h"
#include "touch/Device.h"

namespace quintrel {

// The known pointing devices and the flags the preferences watch. Updated from the main
// queue (enumeration) and the HID thread (arrival and removal) and read on the multitouch
// thread, so the device set is behind a lock; the flags are atomic words.
class DevicesModel {
 public:
  // Called after an observable flag changed, on the thread that changed it.
  using Observer = std::function<void(const DevicesModel&)>;

  explicit DevicesModel(bool hasBuiltInTrackpad);
  DevicesModel(const DevicesModel&) = delete;
  DevicesModel& operator=(const DevicesModel&) = delete;

  // Laptops have a trackpad whether or not it has been seen yet.
  static bool modelHasBuiltInTrackpad(std::string_view machineModelName);

  // First seen through HID. Ignored when the location is known, or when a built-in trackpad
  // is known and this is another one.
  void addDevice(LocationId locationId, DeviceType type);
  // First seen through the multitouch framework; replaces what HID reported for it.
  void addDevice(DeviceId deviceId, DeviceType type);
  // The removed device's kind; none when the location was unknown.
  std::optional<DeviceType> removeDevice(std::uint64_t locationId);
  std::optional<DeviceType> deviceType(std::uint64_t deviceId) const;
  void updateFlags();

  std::vector<Device> devices() const;
  bool hasBuiltInTrackpad() const { return hasBuiltInTrackpad_; }
  bool magicMouseExists() const { return magicMouseExists_; }
  bool magicMouseConnected() const { return magicMouseConnected_; }
  bool trackpadConnected() const { return trackpadConnected_; }
  bool forceTouchConnected() const { return forceTouchConnected_; }
  void setMagicMouseConnected(bool value) { setFlag(magicMouseConnected_, value); }

  void setObserver(Observer observer);

 private:
  void updateFlagsLocked(std::unique_lock<std::mutex>& lock);
  void setFlag(RelaxedAtomic<bool>& flag, bool value);

  const bool hasBuiltInTrackpad_;
  mutable std::mutex mutex_;
  std::vector<Device> devices_;
  RelaxedAtomic<bool> magicMouseExists_;
  RelaxedAtomic<bool> magicMouseConnected_;
  RelaxedAtomic<bool> trackpadConnected_;
  RelaxedAtomic<bool> forceTouchConnected_;
  std::mutex observerMutex_;
  Observer observer_;
};

}  // namespace quintrel
