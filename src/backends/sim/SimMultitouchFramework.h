#pragma once

#include <memory>
#include <vector>

#include "backends/sim/SimMultitouchDevice.h"

namespace quintrel {

// The simulated framework: the devices it lists and hands out by id.
class SimMultitouchFramework : public MultitouchFramework {
 public:
  std::shared_ptr<SimMultitouchDevice> addDevice(SimMultitouchDevice::Info info);
  void removeDevice(const std::shared_ptr<SimMultitouchDevice>& device);
  // A device the framework has but leaves out of its list (as with devices that arrive later).
  void setListed(const std::shared_ptr<SimMultitouchDevice>& device, bool listed);

  std::vector<std::shared_ptr<MultitouchDevice>> createDeviceList() override;
  std::shared_ptr<MultitouchDevice> createFromDeviceId(std::uint64_t deviceId) override;

  std::shared_ptr<SimMultitouchDevice> device(std::uint64_t deviceId) const;

 private:
  struct Entry {
    std::shared_ptr<SimMultitouchDevice> device;
    bool listed = true;
  };
  std::vector<Entry> devices_;
};

}  // namespace quintrel
