/*
 * Keeps a list of pointing devices that two sources fill, and derives the connection flags from
 * it. Each change to the list is made under mutex_ and ends in updateFlagsLocked, which recomputes
 * the flags from the whole list, releases the lock and lets setFlag tell the observer about
 * changes. The observer has its own mutex, so it can be replaced independently of the list.
 */
#include "touch/DevicesModel.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quintrel {

DevicesModel::DevicesModel(bool hasBuiltInTrackpad)
    : hasBuiltInTrackpad_(hasBuiltInTrackpad), trackpadConnected_(hasBuiltInTrackpad) {}

bool DevicesModel::modelHasBuiltInTrackpad(std::string_view machineModelName) {
  std::string lower(machineModelName);
  // The lambda takes unsigned char because std::tolower is undefined for negative char values.
  // "MacBookPro" becomes "macbookpro" and matches "book".
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("book") != std::string::npos;
}

void DevicesModel::addDevice(LocationId locationId, DeviceType type) {
  std::unique_lock lock(mutex_);
  for (const Device& d : devices_) {
    if (d.locationId == locationId.value) return;
    if (isBuiltInKind(type) && isBuiltInKind(d.type)) return;
  }
  // HID gives just a location, so the device id is derived from it and the kind. An entry already
  // holding that id is dropped to keep ids unique.
  const std::uint64_t id = Device::deviceIdFor(locationId.value, type);
  std::erase_if(devices_, [&](const Device& d) { return d.deviceId == id; });
  devices_.push_back(Device{id, locationId.value, type});
  updateFlagsLocked(lock);
}

void DevicesModel::addDevice(DeviceId deviceId, DeviceType type) {
  std::unique_lock lock(mutex_);
  for (const Device& d : devices_) {
    if (d.deviceId == deviceId.value) return;
  }
  // The multitouch entry wins here: a built-in trackpad reported earlier is removed, even at
  // another location, before this one goes in.
  if (isBuiltInKind(type)) {
    std::erase_if(devices_, [](const Device& d) { return isBuiltInKind(d.type); });
  }
  const std::uint64_t location = Device::locationIdFor(deviceId.value);
  std::erase_if(devices_, [&](const Device& d) { return d.locationId == location; });
  devices_.push_back(Device{deviceId.value, location, type});
  updateFlagsLocked(lock);
}

std::optional<DeviceType> DevicesModel::removeDevice(std::uint64_t locationId) {
  std::unique_lock lock(mutex_);
  auto it = std::find_if(devices_.begin(), devices_.end(),
                         [&](const Device& d) { return d.locationId == locationId; });
  std::optional<DeviceType> removed;
  if (it != devices_.end()) {
    removed = it->type;
    devices_.erase(it);
  }
  updateFlagsLocked(lock);
  return removed;
}

std::optional<DeviceType> DevicesModel::deviceType(std::uint64_t deviceId) const {
  std::lock_guard lock(mutex_);
  for (const Device& d : devices_) {
    if (d.deviceId == deviceId) return d.type;
  }
  return std::nullopt;
}

void DevicesModel::updateFlags() {
  std::unique_lock lock(mutex_);
  updateFlagsLocked(lock);
}

// Expects the lock to be held and returns with it released, so callers must not touch devices_
// afterwards.
void DevicesModel::updateFlagsLocked(std::unique_lock<std::mutex>& lock) {
  bool mouse = false;
  bool trackpad = hasBuiltInTrackpad_;
  bool force = false;
  for (const Device& d : devices_) {
    mouse = mouse || isMouseKind(d.type);
    trackpad = trackpad || isTrackpadKind(d.type);
    force = force || isForceKind(d.type);
  }
  // Observers run without the lock, so that they may read the model.
  lock.unlock();
  // Stored directly, so a change of this flag does not notify the observer.
  magicMouseExists_ = mouse;
  setFlag(trackpadConnected_, trackpad);
  setFlag(forceTouchConnected_, force);
}

std::vector<Device> DevicesModel::devices() const {
  std::lock_guard lock(mutex_);
  return devices_;
}

void DevicesModel::setObserver(Observer observer) {
  std::lock_guard lock(observerMutex_);
  observer_ = std::move(observer);
}

void DevicesModel::setFlag(RelaxedAtomic<bool>& flag, bool value) {
  if (flag.load() == value) return;
  flag = value;
  Observer observer;
  {
    std::lock_guard lock(observerMutex_);
    // Calling a copy with observerMutex_ released lets the observer call setObserver itself
    // without deadlock.
    observer = observer_;
  }
  if (observer) observer(*this);
}

}  // namespace quintrel
