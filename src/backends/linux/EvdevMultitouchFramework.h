#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/linux/DeviceIo.h"
#include "backends/linux/EvdevTouchpad.h"
#include "ports/MultitouchFramework.h"

namespace quintrel {

class SystemLog;

// The touchpads of the Linux machine as the multitouch framework: each touch device among the
// input nodes is opened for reading (never grabbed, so the pointer keeps working) and read on
// one thread of the framework's own, which is the thread contact frames arrive on. Devices come
// and go through deviceAdded / deviceRemoved (the device monitor's arrivals and removals) or
// when a read finds the node gone; each change is told to `onChange`, the way the HID side
// tells the device listener.
class EvdevMultitouchFramework : public MultitouchFramework {
 public:
  // A touch device arrived (true) or went away (false).
  using ChangeCallback = std::function<void(const EvdevTouchpad& touchpad, bool added)>;

  EvdevMultitouchFramework(DeviceIo& io, SystemLog& log);
  // Stops the reading thread.
  ~EvdevMultitouchFramework() override;
  EvdevMultitouchFramework(const EvdevMultitouchFramework&) = delete;
  EvdevMultitouchFramework& operator=(const EvdevMultitouchFramework&) = delete;

  void setChangeCallback(ChangeCallback callback);
  // Opens the node when it is a touch device; other nodes are left alone quietly, a touch
  // device that cannot be read is a log line.
  void deviceAdded(const std::string& path);
  // The device monitor's word that the node went; the node's failing read is what drops it.
  void deviceRemoved(const std::string& path);
  // Starts the reading thread.
  void start();

  std::vector<std::shared_ptr<MultitouchDevice>> createDeviceList() override;
  std::shared_ptr<MultitouchDevice> createFromDeviceId(std::uint64_t deviceId) override;
  std::vector<std::shared_ptr<EvdevTouchpad>> touchpads() const;

 private:
  void readLoop();
  void wake();
  void drop(const std::shared_ptr<EvdevTouchpad>& touchpad);

  DeviceIo& io_;
  SystemLog& log_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<EvdevTouchpad>> touchpads_;
  ChangeCallback onChange_;
  int wakePipe_[2] = {-1, -1};
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace quintrel
