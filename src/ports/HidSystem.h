#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "keyboard/HidUsageTables.h"

namespace quintrel {

// Result code of a HID call; 0 is success.
using HidResult = std::uint32_t;
inline constexpr HidResult kHidSuccess = 0;
inline constexpr HidResult kHidNotPermitted = 0xE00002E2;

// Element type of a button input.
inline constexpr std::uint32_t kHidElementTypeButton = 2;

using HidProperty = std::variant<std::int64_t, std::uint64_t, std::string>;

// A HID device as its registry properties describe it ("VendorID", "ProductID", "LocationID").
class HidDevice {
 public:
  HidDevice() = default;
  explicit HidDevice(std::map<std::string, HidProperty> properties)
      : properties_(std::move(properties)) {}

  std::optional<HidProperty> property(const std::string& key) const {
    auto it = properties_.find(key);
    if (it == properties_.end()) return std::nullopt;
    return it->second;
  }
  // The property as a signed integer; none when missing, not an integer, or out of range.
  std::optional<std::int64_t> integerProperty(const std::string& key) const {
    auto value = property(key);
    if (!value) return std::nullopt;
    if (auto* i = std::get_if<std::int64_t>(&*value)) return *i;
    if (auto* u = std::get_if<std::uint64_t>(&*value)) {
      if (*u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(*u);
    }
    return std::nullopt;
  }
  // The property as an unsigned 64-bit integer; none when missing, negative or not a number.
  std::optional<std::uint64_t> unsignedProperty(const std::string& key) const {
    auto value = property(key);
    if (!value) return std::nullopt;
    if (auto* u = std::get_if<std::uint64_t>(&*value)) return *u;
    if (auto* i = std::get_if<std::int64_t>(&*value); i && *i >= 0) {
      return static_cast<std::uint64_t>(*i);
    }
    return std::nullopt;
  }

 private:
  std::map<std::string, HidProperty> properties_;
};

// One input value of a HID element.
struct HidValue {
  HidUsagePage usagePage = 0;
  HidUsage usage = 0;
  std::uint32_t elementType = kHidElementTypeButton;
  std::int64_t integerValue = 0;  // 1 pressed, 0 released
  std::shared_ptr<const HidDevice> device;
};

struct HidDeviceMatching {
  std::uint32_t deviceUsagePage = 0;  // "DeviceUsagePage"
  std::uint32_t deviceUsage = 0;      // "DeviceUsage"
};

// A HID manager: matches devices, reports their input values and arrivals. Callbacks run on
// the thread whose run loop the manager is scheduled on.
class HidManager {
 public:
  using ValueCallback = std::function<void(HidResult result, const HidValue& value)>;
  using DeviceCallback = std::function<void(const HidDevice& device)>;

  virtual ~HidManager() = default;

  virtual void setDeviceMatching(const HidDeviceMatching& matching) = 0;
  virtual void setInputValueCallback(ValueCallback callback) = 0;
  virtual void setDeviceCallbacks(DeviceCallback matched, DeviceCallback removed) = 0;
  virtual HidResult open() = 0;
  virtual void close() = 0;
  // Schedules on, or removes from, the calling thread's run loop (default mode).
  virtual void scheduleWithCurrentRunLoop() = 0;
  virtual void unscheduleFromCurrentRunLoop() = 0;
};

// The run loop of the calling thread, as the HID listener keeps it alive.
class InputRunLoop {
 public:
  virtual ~InputRunLoop() = default;

  // Called every time the run loop exits; the observer repeats until removed.
  virtual void addExitObserver(std::function<void()> observer) = 0;
  virtual void removeExitObservers() = 0;
  // Serves the run loop. A real backend does not return until it exits.
  virtual void run() = 0;
  virtual bool isWaiting() const = 0;
};

class HidSystem {
 public:
  virtual ~HidSystem() = default;
  virtual std::unique_ptr<HidManager> createManager() = 0;
  virtual InputRunLoop& currentRunLoop() = 0;
};

}  // namespace quintrel
