/*
 * Runs the input device loop on recorded devices instead of real ones. RecordedDeviceIo plays the
 * kernel's part: it holds the device nodes, notes which are grabbed and keeps what is written to
 * the virtual keyboard, while the monitor delivers plug and unplug announcements. The loop passes
 * what it reads to the machine, either one step at a time through runOnce or on its own thread
 * between start and stop. A last test checks the access report, which needs no loop.
 */
#include "backends/linux/InputDeviceLoop.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "backends/linux/InputDeviceAccess.h"
#include "backends/linux/RecordedDeviceIo.h"
#include "base/Runtime.h"
#include "logging/Logging.h"
#include "linuxkeyboard/RecordedDevices.h"

namespace quintrel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::AnnouncingMonitor;
using testing::keyboard;
using testing::mouse;

// Members are declared in order of dependence: the loop comes last because it is built from io,
// monitor, machine and logging, and so it is destroyed first.
class InputDeviceLoopTest : public ::testing::Test {
 protected:
  // Runs before any member is destroyed, so logging has no destinations left while the others go
  // away.
  ~InputDeviceLoopTest() override { logging.removeAllDestinations(); }

  ManualRuntime runtime;
  Logging logging{runtime};
  RecordedDeviceIo io;
  LinuxKeyboardMachine machine{io, [] {}};
  AnnouncingMonitor monitor{io};
  InputDeviceLoop loop{io, monitor, machine, logging};
};

TEST_F(InputDeviceLoopTest, TakesKeyboardsAsTheyComeAndDropsOnesThatVanish) {
  io.addDevice("/dev/input/event2", keyboard("Built-in"), "isa0060/serio0/input0");
  io.addDevice("/dev/input/event3", mouse(), "usb-0000:00:14.0-2/input0");
  std::string error;
  // Takes the keyboards that are already present and creates the virtual keyboard that the test
  // looks up below as virtualDevices().at(0).
  ASSERT_TRUE(loop.open(RecordedDeviceIo::kUinputPath, error)) << error;
  EXPECT_THAT(machine.keyboardPaths(), ElementsAre("/dev/input/event2"));
  EXPECT_TRUE(io.grabbed("/dev/input/event2"));
  // A device that is not a keyboard is left ungrabbed, so its events still reach the rest of the
  // system.
  EXPECT_FALSE(io.grabbed("/dev/input/event3"));

  // Plugged in: taken. The program's own virtual keyboard, announced as any device: left alone.
  io.addDevice("/dev/input/event5", keyboard("USB"), "usb-0000:00:14.0-1/input0");
  monitor.announce(true, "/dev/input/event5");
  // Grabbing this one would feed the program's own output back to it as input.
  monitor.announce(true, io.virtualDevices().at(0).node);
  // A single pass serves both announcements.
  ASSERT_TRUE(loop.runOnce(1000));
  EXPECT_THAT(machine.keyboardPaths(), ElementsAre("/dev/input/event2", "/dev/input/event5"));
  EXPECT_TRUE(io.grabbed("/dev/input/event5"));
  EXPECT_FALSE(io.grabbed(io.virtualDevices().at(0).node));

  // Unplugged with a key down, before udev says so: its read fails, it is dropped, its key
  // goes up, and nothing is left to poll for it.
  io.pushKey("/dev/input/event5", KEY_A, true);
  // The press has to be read before the device disappears; otherwise the loop knows of no held key
  // and has nothing to release.
  ASSERT_TRUE(loop.runOnce(1000));
  // Removed without an announcement, so the failed read is the loop's only sign that the device is
  // gone.
  io.removeDevice("/dev/input/event5");
  ASSERT_TRUE(loop.runOnce(1000));
  EXPECT_THAT(machine.keyboardPaths(), ElementsAre("/dev/input/event2"));
  // A copy, not a reference: it keeps the output as it was before the late announcement below.
  const auto written = io.virtualDevices().at(0).written;
  ASSERT_FALSE(written.empty());
  // Two KEY_A events: the press that was passed on and the release made when the keyboard was
  // dropped.
  EXPECT_EQ(std::count_if(written.begin(), written.end(),
                          [](const auto& e) { return e.type == EV_KEY && e.code == KEY_A; }),
            2);
  // udev's word comes late and changes nothing; then the loop is idle.
  monitor.announce(false, "/dev/input/event5");
  ASSERT_TRUE(loop.runOnce(1000));
  const auto before = written.size();
  ASSERT_TRUE(loop.runOnce(0));
  // Since the earlier size comes from that copy, this covers both the late announcement and the
  // idle pass: neither may write anything, such as a second release.
  EXPECT_EQ(io.virtualDevices().at(0).written.size(), before);
}

TEST_F(InputDeviceLoopTest, TheThreadServesKeysUntilStopped) {
  io.addDevice("/dev/input/event2", keyboard("Built-in"), "isa0060/serio0/input0");
  std::string error;
  ASSERT_TRUE(loop.open(RecordedDeviceIo::kUinputPath, error)) << error;
  std::promise<void> typed;
  // Set before the thread starts, so no write can be missed. The promise may be fulfilled only
  // once, which holds because KEY_B is released once.
  io.setWriteObserver([&](const RecordedDeviceIo::VirtualDevice&,
                          const RecordedDeviceIo::WrittenEvent& e) {
    if (e.type == EV_KEY && e.code == KEY_B && e.value == 0) typed.set_value();
  });
  loop.start();
  io.pushKey("/dev/input/event2", KEY_B, true);
  io.pushKey("/dev/input/event2", KEY_B, false);
  // The time limit turns a loop that never serves the key into a failed test instead of one that
  // hangs.
  EXPECT_EQ(typed.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The order matters: with the thread stopped, nothing is writing while the observer is replaced.
  // The observer is then cleared because it refers to the local promise, and io outlives this
  // function.
  loop.stop();
  io.setWriteObserver({});
}

TEST(InputDeviceAccessTest, SaysWhatIsMissingAndHowToGrantIt) {
  RecordedDeviceIo io;
  io.addDevice("/dev/input/event2", keyboard("Built-in"), "isa0060/serio0/input0");
  io.addDevice("/dev/input/event3", keyboard("USB"), "usb-0000:00:14.0-1/input0");
  const std::vector<std::string> nodes{"/dev/input/event2", "/dev/input/event3"};

  io.setDenied("", true);
  // With everything refused, the report must list both nodes and uinput, and the explanation must
  // name them along with the ways to get access.
  auto report = InputDeviceAccess::check(io, RecordedDeviceIo::kUinputPath, nodes);
  EXPECT_FALSE(report.granted);
  EXPECT_EQ(report.deniedNodes, nodes);
  EXPECT_TRUE(report.uinputDenied);
  EXPECT_THAT(report.explanation, HasSubstr("/dev/input/event2 and /dev/input/event3"));
  EXPECT_THAT(report.explanation, HasSubstr("/dev/uinput"));
  EXPECT_THAT(report.explanation, HasSubstr("scripts/install-permissions"));
  EXPECT_THAT(report.explanation, HasSubstr("\"input\" group"));

  io.setDenied("", false);
  io.setDenied("/dev/input/event3", true);
  // One refused keyboard is enough to be reported, and only that one is listed although the other
  // can be opened.
  report = InputDeviceAccess::check(io, RecordedDeviceIo::kUinputPath, nodes);
  EXPECT_THAT(report.deniedNodes, ElementsAre("/dev/input/event3"));
  EXPECT_FALSE(report.uinputDenied);

  io.setDenied("/dev/input/event3", false);
  report = InputDeviceAccess::check(io, RecordedDeviceIo::kUinputPath, nodes);
  EXPECT_TRUE(report.granted);
  EXPECT_THAT(report.explanation, IsEmpty());

  // No uinput node at all: the module is not loaded.
  report = InputDeviceAccess::check(io, "/nonexistent/uinput", {});
  EXPECT_TRUE(report.uinputMissing);
  EXPECT_THAT(report.explanation, HasSubstr("modprobe uinput"));
}

}  // namespace
}  // namespace quintrel
