#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/linux/InputDeviceMonitor.h"

struct udev;
struct udev_monitor;

namespace quintrel {

// Input event nodes through libudev: enumerated from sysfs, followed through udevd's monitor.
// Where no udevd runs (a container, a minimal system), the kernel's own uevents are followed
// instead; the nodes then come from devtmpfs, which the kernel fills before it announces them.
class UdevInputDeviceMonitor : public InputDeviceMonitor {
 public:
  // None (and `error` says why) when libudev cannot be used at all.
  static std::unique_ptr<UdevInputDeviceMonitor> create(std::string& error);
  ~UdevInputDeviceMonitor() override;
  UdevInputDeviceMonitor(const UdevInputDeviceMonitor&) = delete;
  UdevInputDeviceMonitor& operator=(const UdevInputDeviceMonitor&) = delete;

  std::vector<std::string> nodes() override;
  int fd() const override;
  std::optional<Change> nextChange() override;
  // Whether changes come from udevd (true) or straight from the kernel.
  bool followsUdevd() const { return fromUdevd_; }

 private:
  UdevInputDeviceMonitor(udev* context, udev_monitor* monitor, bool fromUdevd);

  udev* udev_;
  udev_monitor* monitor_;
  bool fromUdevd_;
};

}  // namespace quintrel
