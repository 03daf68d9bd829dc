/*
 * Owns the simulated devices in the order they were added and serves them as a list or by id.
 * Removing one drops only the framework's reference, so other holders can keep using it.
 */
#include "backends/sim/SimMultitouchFramework.h"

#include <algorithm>

namespace quintrel {

std::shared_ptr<SimMultitouchDevice> SimMultitouchFramework::addDevice(
    SimMultitouchDevice::Info info) {
  auto device = std::make_shared<SimMultitouchDevice>(info);
  devices_.push_back({device, true});
  return device;
}

void SimMultitouchFramework::removeDevice(const std::shared_ptr<SimMultitouchDevice>& device) {
  std::erase_if(devices_, [&](const Entry& e) { return e.device == device; });
}

void SimMultitouchFramework::setListed(const std::shared_ptr<SimMultitouchDevice>& device,
                                       bool listed) {
  for (auto& e : devices_) {
    if (e.device == device) e.listed = listed;
  }
}

std::vector<std::shared_ptr<MultitouchDevice>> SimMultitouchFramework::createDeviceList() {
  std::vector<std::shared_ptr<MultitouchDevice>> list;
  for (const auto& e : devices_) {
    // Leaving a device out here does not hide it from createFromDeviceId, which ignores the listed
    // flag.
    if (e.listed) list.push_back(e.device);
  }
  return list;
}

std::shared_ptr<MultitouchDevice> SimMultitouchFramework::createFromDeviceId(
    std::uint64_t deviceId) {
  return device(deviceId);
}

std::shared_ptr<SimMultitouchDevice> SimMultitouchFramework::device(std::uint64_t deviceId) const {
  for (const auto& e : devices_) {
    // A device without an id holds nullopt and matches no number. If two share an id, the one
    // added first is returned.
    if (e.device->deviceId() == deviceId) return e.device;
  }
  return nullptr;
}

}  // namespace quintrel
