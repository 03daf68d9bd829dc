/*
 * Waits with one poll on a wake-up pipe, the device monitor and the keyboards, and passes what is
 * ready to its owner. open must come first: it makes the virtual keyboard and takes the nodes
 * already there, while later ones come in through serveMonitor, which uses the same take. start
 * runs runOnce over and over on a thread, and stop sets a flag and writes to the pipe to get that
 * thread out of its wait.
 */
#include "backends/linux/InputDeviceLoop.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backends/linux/EvdevKeyboard.h"
#include "backends/linux/EvdevMultitouchFramework.h"
#include "backends/linux/EvdevTouchpad.h"
#include "logging/Logging.h"

namespace quintrel {

InputDeviceLoop::InputDeviceLoop(DeviceIo& io, InputDeviceMonitor& monitor,
                                 LinuxKeyboardMachine& keyboards, Logging& logging,
                                 EvdevMultitouchFramework* touchpads)
    : io_(io), monitor_(monitor), keyboards_(keyboards), logging_(logging), touchpads_(touchpads) {
  if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  polled_.reserve(16);
  keyboards_.setRemovalObserver(
      [this](const std::string& node) { logging_.info("Keyboard " + node + " unplugged"); });
}

InputDeviceLoop::~InputDeviceLoop() {
  stop();
  // The observer holds `this`, and the keyboard machine is only referenced here and can live on,
  // so the observer is taken back once the thread has stopped.
  keyboards_.setRemovalObserver({});
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

bool InputDeviceLoop::open(const std::string& uinputPath, std::string& error) {
  // Comes before any node is taken, so a refusal leaves the keyboards working as they were.
  if (!keyboards_.createVirtualKeyboard(uinputPath, error)) return false;
  for (const auto& node : monitor_.nodes()) take(node);
  return true;
}

void InputDeviceLoop::take(const std::string& node) {
  // A node can be in the first list and also be announced as added; the second time it is ignored.
  if (keyboards_.hasKeyboard(node)) return;
  // This descriptor only serves to ask what the device is. It is closed again before the device is
  // handed on by its node name.
  const int probe = io_.open(node, O_RDONLY | O_NONBLOCK);
  if (probe < 0) {
    logging_.info("Input device " + node + ": cannot be opened (" + std::strerror(errno) + ")");
    return;
  }
  const bool keyboard = EvdevKeyboard::isKeyboard(io_, probe);
  // Keyboard comes first: a device that passes both tests is taken as a keyboard.
  const bool touch = !keyboard && EvdevTouchpad::isTouchDevice(io_, probe);
  io_.close(probe);
  if (keyboard) {
    std::string error;
    if (keyboards_.addKeyboard(node, error)) {
      logging_.info("Keyboard " + node + " taken");
    } else if (error.find(LinuxKeyboardMachine::kGrabbedElsewhere) != std::string::npos) {
      logging_.warning("Keyboard " + error + "; it is not remapped here");
    } else {
      logging_.info("Keyboard " + error);  // this program's own, or gone already
    }
  } else if (touch && touchpads_ != nullptr) {
    touchpads_->deviceAdded(node);
  }
}

void InputDeviceLoop::serveMonitor() {
  while (auto change = monitor_.nextChange()) {
    if (change->added) {
      take(change->node);
    } else if (keyboards_.hasKeyboard(change->node)) {
      // Its node fails the next read as well; whichever comes first lets its keys go.
      keyboards_.removeKeyboard(change->node);
    } else if (touchpads_ != nullptr) {
      touchpads_->deviceRemoved(change->node);
    }
  }
}

bool InputDeviceLoop::runOnce(int timeoutMs) {
  auto& polled = polled_;
  polled.clear();
  if (wake_[0] >= 0) polled.push_back({wake_[0], POLLIN, 0});
  if (monitor_.fd() >= 0) polled.push_back({monitor_.fd(), POLLIN, 0});
  // Entries from this index on are keyboards. With the pipe and the monitor both present it is 2,
  // with just one of them 1.
  const std::size_t firstDevice = polled.size();
  // The list is rebuilt each round because keyboards come and go between rounds.
  for (int fd : keyboards_.pollFds()) polled.push_back({fd, POLLIN, 0});
  const int ready = ::poll(polled.data(), polled.size(), timeoutMs);
  // A signal that interrupts the wait is no failure; the caller simply goes round again.
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  for (std::size_t i = 0; i < polled.size(); ++i) {
    if (polled[i].revents == 0) continue;
    if (polled[i].fd == wake_[0]) {
      char drain[16];
      // Empties the non-blocking pipe; a byte left in it would make the next poll return at once.
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
    } else if (i < firstDevice) {
      serveMonitor();
    } else {
      // A keyboard that vanished reads ENODEV here and is dropped, its keys let go.
      keyboards_.service(polled[i].fd);
    }
  }
  return true;
}

void InputDeviceLoop::start() {
  if (thread_.joinable()) return;
  // Cleared before the thread exists, or a loop started after a stop would end at once.
  stopping_ = false;
  thread_ = std::thread([this] {
    while (!stopping_.load()) {
      if (!runOnce(-1)) {
        logging_.error(std::string("Input devices: waiting failed (") + std::strerror(errno) + ")");
        return;
      }
    }
  });
}

void InputDeviceLoop::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  const char byte = 1;
  // Written after the flag is set, so the woken thread finds it set and leaves its loop.
  [[maybe_unused]] const auto written = ::write(wake_[1], &byte, 1);
  thread_.join();
}

}  // namespace quintrel
