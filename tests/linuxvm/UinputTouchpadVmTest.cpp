// A real kernel's multitouch device: a uinput touchpad, read back through its event node the
// way a touchpad is read on a desktop. Runs where /dev/uinput can be opened (the VM test);
// skipped elsewhere.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backends/linux/EvdevTouchpad.h"
#include "backends/linux/SystemDeviceIo.h"
#include "VmDevices.h"

namespace quintrel {
namespace {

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
  vm::SourceTouchpad pad;
  if (!pad.ok()) GTEST_SKIP() << "no /dev/uinput here (the VM test runs this)";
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
