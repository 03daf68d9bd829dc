/*
 * Keeps the open touchpads in a map by node path and reads them all on one thread. An added device
 * is probed, opened and put in the map, and a byte in the wake pipe makes the thread poll it too;
 * a device whose read finds it gone is dropped by that same thread. The mutex guards the map, the
 * callback and the stop flag. It is released before the change callback runs, so that the callback
 * can ask for the device list without a deadlock.
 */
#include "backends/linux/EvdevMultitouchFramework.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "ports/SystemLog.h"

namespace quintrel {

EvdevMultitouchFramework::EvdevMultitouchFramework(DeviceIo& io, SystemLog& log)
    : io_(io), log_(log) {
  // Both ends are non-blocking: the drain loop has to stop at an empty pipe, and wake() must not
  // wait on a full one.
  if (::pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe_[0] = wakePipe_[1] = -1;
}

EvdevMultitouchFramework::~EvdevMultitouchFramework() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The flag is set before the wake-up so that the loop sees it on its next pass, and the lock is
  // already released because the loop needs it to look.
  wake();
  if (reader_.joinable()) reader_.join();
  for (int fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void EvdevMultitouchFramework::setChangeCallback(ChangeCallback callback) {
  std::lock_guard lock(mutex_);
  onChange_ = std::move(callback);
}

void EvdevMultitouchFramework::wake() {
  if (wakePipe_[1] < 0) return;
  const char byte = 1;
  [[maybe_unused]] auto written = ::write(wakePipe_[1], &byte, 1);
}

void EvdevMultitouchFramework::deviceAdded(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (touchpads_.contains(path)) return;
  }
  const int probe = io_.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) return;  // not ours to read, or gone already
  const bool touch = EvdevTouchpad::isTouchDevice(io_, probe);
  // The probe has a descriptor of its own, closed before EvdevTouchpad::open opens the node again.
  io_.close(probe);
  if (!touch) return;
  std::string error;
  auto touchpad = EvdevTouchpad::open(io_, path, error);
  if (!touchpad) {
    log_.log(SystemLogLevel::error, "Touchpad " + error);
    return;
  }
  ChangeCallback onChange;
  {
    std::lock_guard lock(mutex_);
    touchpads_[path] = touchpad;
    onChange = onChange_;
  }
  log_.log(SystemLogLevel::info, "Touchpad " + path + ": \"" + touchpad->identity().name +
                                     "\", " + std::string(deviceTypeName(touchpad->kind())));
  if (onChange) onChange(*touchpad, true);
  // The thread may be waiting in poll on the old set of descriptors, which lacks this one.
  wake();
}

void EvdevMultitouchFramework::deviceRemoved(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (!touchpads_.contains(path)) return;
  // The node fails its next read (ENODEV): the reading thread ends the contacts still down,
  // so nothing downstream waits for their lift, and then drops the device.
  wake();
}

void EvdevMultitouchFramework::drop(const std::shared_ptr<EvdevTouchpad>& touchpad) {
  ChangeCallback onChange;
  {
    std::lock_guard lock(mutex_);
    auto it = touchpads_.find(touchpad->path());
    // Another touchpad opened under the same path must stay, and dropping the same one twice must
    // not call the callback twice.
    if (it == touchpads_.end() || it->second != touchpad) return;
    touchpads_.erase(it);
    onChange = onChange_;
  }
  if (onChange) onChange(*touchpad, false);
}

void EvdevMultitouchFramework::start() {
  std::lock_guard lock(mutex_);
  if (!reader_.joinable()) reader_ = std::thread([this] { readLoop(); });
}

void EvdevMultitouchFramework::readLoop() {
  std::vector<pollfd> fds;
  std::vector<std::shared_ptr<EvdevTouchpad>> polled;
  for (;;) {
    fds.clear();
    polled.clear();
    fds.push_back({wakePipe_[0], POLLIN, 0});
    {
      // The shared pointers copied here keep the touchpads alive while they are polled and read
      // without the lock.
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (const auto& [path, touchpad] : touchpads_) {
        fds.push_back({touchpad->fd(), POLLIN, 0});
        polled.push_back(touchpad);
      }
    }
    // An interrupted poll leaves revents at the zeros set above, so the pass does nothing and the
    // loop starts over.
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) {
      char drain[64];
      while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
      }
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
      // Entry 0 is the wake pipe, hence the offset of one. Errors and hang-ups set revents too,
      // which is how an unplugged node gets the read that finds it gone.
      if (fds[i + 1].revents == 0) continue;
      if (polled[i]->read() == EvdevTouchpad::ReadResult::gone) {
        log_.log(SystemLogLevel::info, "Touchpad " + polled[i]->path() + " is gone");
        drop(polled[i]);
      }
    }
  }
}

std::vector<std::shared_ptr<MultitouchDevice>> EvdevMultitouchFramework::createDeviceList() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<MultitouchDevice>> devices;
  for (const auto& [path, touchpad] : touchpads_) devices.push_back(touchpad);
  return devices;
}

std::shared_ptr<MultitouchDevice> EvdevMultitouchFramework::createFromDeviceId(
    std::uint64_t deviceId) {
  std::lock_guard lock(mutex_);
  for (const auto& [path, touchpad] : touchpads_) {
    if (touchpad->deviceId() == deviceId) return touchpad;
  }
  return nullptr;
}

std::vector<std::shared_ptr<EvdevTouchpad>> EvdevMultitouchFramework::touchpads() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<EvdevTouchpad>> out;
  for (const auto& [path, touchpad] : touchpads_) out.push_back(touchpad);
  return out;
}

}  // namespace quintrel
