// A real kernel's multitouch device: a uinput touchpad, read back through its event node the
// way a touchpad is read on a desktop. Runs where /dev/uinput can be opened (the VM test);
// skipped elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uinput.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/linux/EvdevTouchpad.h"
#include "backends/linux/SystemDeviceIo.h"

namespace quintrel {
namespace {

class UinputTouchpad {
 public:
  bool create() {
    fd_ = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    ioctl(UI_SET_EVBIT, EV_KEY);
    ioctl(UI_SET_EVBIT, EV_ABS);
    for (int key : {BTN_LEFT, BTN_TOUCH, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP}) {
      ioctl(UI_SET_KEYBIT, key);
    }
    ioctl(UI_SET_PROPBIT, INPUT_PROP_POINTER);
    ioctl(UI_SET_PROPBIT, INPUT_PROP_BUTTONPAD);
    axis(ABS_MT_SLOT, 0, 4, 0);
    axis(ABS_MT_TRACKING_ID, 0, 65535, 0);
    axis(ABS_MT_POSITION_X, 0, 3200, 32);
    axis(ABS_MT_POSITION_Y, 0, 2000, 32);
    axis(ABS_MT_PRESSURE, 0, 255, 0);
    axis(ABS_X, 0, 3200, 32);
    axis(ABS_Y, 0, 2000, 32);
    uinput_setup setup{};
    setup.id = {BUS_I2C, 0x04f3, 0x3150, 1};
    std::strcpy(setup.name, "Quintrel test clickpad");
    if (ioctl(UI_DEV_SETUP, &setup) < 0 || ioctl(UI_DEV_CREATE, 0) < 0) return false;
    char sysname[64] = {};
    if (ioctl(UI_GET_SYSNAME(sizeof sysname), sysname) < 0) return false;
    const auto dir = std::filesystem::path("/sys/devices/virtual/input") / sysname;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename();
      if (name.rfind("event", 0) == 0) node_ = "/dev/input/" + name;
    }
    return !node_.empty();
  }
  ~UinputTouchpad() {
    if (fd_ >= 0) ::close(fd_);
  }
  void send(int type, int code, int value) {
    input_event e{};
    e.type = static_cast<std::uint16_t>(type);
    e.code = static_cast<std::uint16_t>(code);
    e.value = value;
    ASSERT_EQ(::write(fd_, &e, sizeof e), static_cast<ssize_t>(sizeof e));
  }
  void destroy() { ioctl(UI_DEV_DESTROY, 0); }
  const std::string& node() const { return node_; }

 private:
  template <typename A>
  int ioctl(unsigned long request, A argument) {
    return ::ioctl(fd_, request, argument);
  }
  void axis(int code, int minimum, int maximum, int resolution) {
    ioctl(UI_SET_ABSBIT, code);
    uinput_abs_setup abs{};
    abs.code = static_cast<std::uint16_t>(code);
    abs.absinfo.minimum = minimum;
    abs.absinfo.maximum = maximum;
    abs.absinfo.resolution = resolution;
    ioctl(UI_ABS_SETUP, &abs);
  }

  int fd_ = -1;
  std::string node_;
};

// Reads until `frames` holds `count` frames or the device is gone.
void readFrames(EvdevTouchpad& touchpad, const std::vector<std::vector<MTTouch>>& frames,
                std::size_t count) {
  while (frames.size() < count) {
    pollfd p{touchpad.fd(), POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 5000), 0) << "no frame from the kernel";
    if (touchpad.read() == EvdevTouchpad::ReadResult::gone) return;
  }
}

TEST(UinputTouchpad, TheKernelsFramesDecodeAndAnUnplugEndsTheStroke) {
  UinputTouchpad pad;
  if (!pad.create()) GTEST_SKIP() << "no /dev/uinput here (the VM test runs this)";
  SystemDeviceIo io;
  std::string error;
  auto touchpad = EvdevTouchpad::open(io, pad.node(), error);
  ASSERT_TRUE(touchpad) << error;
  EXPECT_EQ(touchpad->kind(), DeviceType::internalTrackpad);
  EXPECT_EQ(touchpad->deviceId(), 0x0200000001000000u);
  EXPECT_EQ(touchpad->sensorSurfaceDimensions()->width, 10000);

  std::vector<std::vector<MTTouch>> frames;
  touchpad->registerContactFrameCallback(
      [&](MultitouchDevice*, const MTTouch* c, std::int32_t n, double, std::int32_t, void*) {
        frames.emplace_back(c, c + n);
      },
      nullptr);
  touchpad->start(0);

  // One finger lands in the top-right corner and moves; the kernel drops the repeated x.
  pad.send(EV_ABS, ABS_MT_SLOT, 0);
  pad.send(EV_ABS, ABS_MT_TRACKING_ID, 9);
  pad.send(EV_ABS, ABS_MT_POSITION_X, 3040);
  pad.send(EV_ABS, ABS_MT_POSITION_Y, 100);
  pad.send(EV_ABS, ABS_MT_PRESSURE, 80);
  pad.send(EV_KEY, BTN_TOUCH, 1);
  pad.send(EV_KEY, BTN_TOOL_FINGER, 1);
  pad.send(EV_SYN, SYN_REPORT, 0);
  pad.send(EV_ABS, ABS_MT_POSITION_X, 3040);
  pad.send(EV_ABS, ABS_MT_POSITION_Y, 400);
  pad.send(EV_SYN, SYN_REPORT, 0);
  readFrames(*touchpad, frames, 2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0][0].pathIndex, 9);
  EXPECT_EQ(frames[0][0].stage, 3u);
  EXPECT_FLOAT_EQ(frames[0][0].normalizedVector.position.x, 0.95f);
  EXPECT_FLOAT_EQ(frames[0][0].normalizedVector.position.y, 0.95f);
  EXPECT_EQ(frames[1][0].stage, 4u);
  EXPECT_FLOAT_EQ(frames[1][0].normalizedVector.position.y, 0.8f);

  // Unplugged with the finger down: the read fails and the stroke ends.
  pad.destroy();
  readFrames(*touchpad, frames, 3);
  EXPECT_EQ(touchpad->read(), EvdevTouchpad::ReadResult::gone);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2][0].pathIndex, 9);
  EXPECT_EQ(frames[2][0].stage, 7u);
}

}  // namespace
}  // namespace quintrel
