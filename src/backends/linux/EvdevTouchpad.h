#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backends/linux/DeviceIo.h"
#include "backends/linux/EvdevTouchFrames.h"
#include "backends/linux/TouchDeviceIdentity.h"
#include "backends/linux/TouchpadAxes.h"
#include "ports/MultitouchFramework.h"

namespace quintrel {

// A touchpad (or an Apple mouse's touch surface) read through evdev, as a multitouch device:
// its contact frames go to the registered callbacks on the thread that calls read(). The node
// is read and never grabbed, so the pointer keeps working beside it.
//
// Not even while a stroke is drawn: the cursor freeze puts the pointer back after each move
// instead (CursorFreeze on the display's pointer). Grabbing for the stroke was measured against
// a real kernel and leaves the desktop's driver out of step: when the grab ends, the kernel does
// not tell the other readers what they missed, so the desktop never sees the finger lift. It
// believes that finger rests where the stroke began, and the next touch arrives in the same slot
// with a new tracking id and no lift between: one touch jumping across the pad. Putting the
// pointer back leaves every reader in step; the pointer is off its place for one round trip to
// the display server per move.
class EvdevTouchpad : public MultitouchDevice {
 public:
  enum class ReadResult { ok, wouldBlock, gone };

  // Opens `path` (non-blocking); none, with `error` naming the node and the problem, when it
  // cannot be opened or has no multitouch slots.
  static std::shared_ptr<EvdevTouchpad> open(DeviceIo& io, const std::string& path,
                                             std::string& error);
  ~EvdevTouchpad() override;
  EvdevTouchpad(const EvdevTouchpad&) = delete;
  EvdevTouchpad& operator=(const EvdevTouchpad&) = delete;

  // A touch device: multitouch slots with positions, and a finger tool (touchpads) or
  // relative motion (Apple's mice); touchscreens and tablets are not.
  static bool isTouchDevice(DeviceIo& io, int fd);

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  const TouchDeviceIdentity& identity() const { return identity_; }
  const TouchpadAxes& axes() const { return axes_; }
  DeviceType kind() const { return kind_; }
  // Contacts down after the last frame read.
  int activeContacts() const { return frames_.activeContacts(); }

  std::optional<std::uint64_t> deviceId() const override { return deviceId_; }
  std::int32_t familyId() const override;
  bool isBuiltIn() const override { return isBuiltInKind(kind_); }
  bool supportsForce() const override { return isForceKind(kind_); }
  std::optional<SensorSize> sensorSurfaceDimensions() const override;
  std::uint64_t registerContactFrameCallback(ContactFrameCallback callback,
                                             void* context) override;
  void unregisterContactFrameCallback(std::uint64_t token) override;
  // Frames reach the callbacks once started.
  std::int32_t start(std::int32_t mode) override;

  // Decodes what is waiting. When the device is gone, the contacts still down end in one
  // last frame first.
  ReadResult read();

 private:
  EvdevTouchpad(DeviceIo& io, int fd, std::string path, TouchDeviceIdentity identity,
                TouchpadAxes axes);
  void deliver(std::span<const MTTouch> contacts, double timestamp);

  struct Registration {
    ContactFrameCallback callback;
    void* context = nullptr;
  };

  DeviceIo& io_;
  const int fd_;
  const std::string path_;
  const TouchDeviceIdentity identity_;
  const TouchpadAxes axes_;
  const DeviceType kind_;
  const std::uint64_t deviceId_;
  EvdevTouchFrames frames_;
  std::array<input_event, 64> buffer_{};
  double lastEventTime_ = 0;
  bool gone_ = false;

  // Callbacks are added on the device queue and run on the reading thread; they run under
  // this lock, so a callback must not register or unregister on its own device.
  std::mutex mutex_;
  std::map<std::uint64_t, Registration> callbacks_;
  std::uint64_t nextToken_ = 1;
  bool started_ = false;
};

}  // namespace quintrel
