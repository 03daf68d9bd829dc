#include "backends/linux/UdevInputDeviceMonitor.h"

#include <libudev.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace quintrel {
namespace {

bool isEventNode(const char* sysname) {
  return sysname != nullptr && std::strncmp(sysname, "event", 5) == 0;
}

}  // namespace

std::unique_ptr<UdevInputDeviceMonitor> UdevInputDeviceMonitor::create(std::string& error) {
  udev* context = udev_new();
  if (context == nullptr) {
    error = "libudev could not be started";
    return nullptr;
  }
  // udevd announces a device once its rules ran (the node's group and access are set); without
  // udevd, the kernel's announcement is all there is.
  const bool fromUdevd = ::access("/run/udev/control", F_OK) == 0;
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, fromUdevd ? "udev" : "kernel");
  if (monitor != nullptr &&
      (udev_monitor_filter_add_match_subsystem_devtype(monitor, "input", nullptr) < 0 ||
       udev_monitor_enable_receiving(monitor) < 0)) {
    udev_monitor_unref(monitor);
    monitor = nullptr;
  }
  // Without a monitor the devices there at the start are still served; plugging is not followed.
  return std::unique_ptr<UdevInputDeviceMonitor>(
      new UdevInputDeviceMonitor(context, monitor, fromUdevd));
}

UdevInputDeviceMonitor::UdevInputDeviceMonitor(udev* context, udev_monitor* monitor,
                                               bool fromUdevd)
    : udev_(context), monitor_(monitor), fromUdevd_(fromUdevd) {}

UdevInputDeviceMonitor::~UdevInputDeviceMonitor() {
  if (monitor_ != nullptr) udev_monitor_unref(monitor_);
  udev_unref(udev_);
}

std::vector<std::string> UdevInputDeviceMonitor::nodes() {
  std::vector<std::string> found;
  udev_enumerate* enumeration = udev_enumerate_new(udev_);
  if (enumeration == nullptr) return found;
  udev_enumerate_add_match_subsystem(enumeration, "input");
  udev_enumerate_add_match_sysname(enumeration, "event*");
  udev_enumerate_scan_devices(enumeration);
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration)) {
    udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
    if (device == nullptr) continue;
    if (const char* node = udev_device_get_devnode(device)) found.emplace_back(node);
    udev_device_unref(device);
  }
  udev_enumerate_unref(enumeration);
  // event2 before event10: the order devices were plugged in.
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return found;
}

int UdevInputDeviceMonitor::fd() const {
  return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

std::optional<InputDeviceMonitor::Change> UdevInputDeviceMonitor::nextChange() {
  if (monitor_ == nullptr) return std::nullopt;
  // The monitor's socket is non-blocking: null once nothing waits. Changes of other input
  // devices (the parent "inputN" nodes, joysticks' js nodes) are skipped.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    std::optional<Change> change;
    if (isEventNode(udev_device_get_sysname(device)) && node != nullptr && action != nullptr) {
      if (std::strcmp(action, "add") == 0) change = Change{true, node};
      if (std::strcmp(action, "remove") == 0) change = Change{false, node};
    }
    udev_device_unref(device);
    if (change) return change;
  }
  return std::nullopt;
}

}  // namespace quintrel
