/*
 * Drives the wait for input device access, and the opening, starting and stopping of keyboards,
 * against recorded devices instead of real ones. The fixture plugs in one keyboard, collects log
 * lines and explanations, and counts grants. Time moves only when a test advances the manual
 * runtime, so each access check happens on demand. Opening takes place inside the grant callback,
 * and only after that do the tests start the devices or look at which keyboards were taken.
 */
#include "backends/linux/LinuxInputDevices.h"

#include <linux/input.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "backends/sim/SimSystemLog.h"
#include "base/Runtime.h"
#include "linuxkeyboard/RecordedDevices.h"
#include "logging/ConsoleDestination.h"
#include "logging/Logging.h"

namespace quintrel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::AnnouncingMonitor;
using testing::keyboard;

constexpr const char* kKeyboard = "/dev/input/event2";

class LinuxInputDevicesTest : public ::testing::Test {
 protected:
  LinuxInputDevicesTest() {
    auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
    console->format = "$L $M";
    // Each formatted line lands in lines as level, space, message, which is the shape the tests
    // match, such as "INFO Input devices may be used now".
    console->standardOutput = [this](std::string_view line) { lines.emplace_back(line); };
    logging.addDestination(console);
    io.addDevice(kKeyboard, keyboard("Built-in"), "isa0060/serio0/input0");
  }
  // Members are destroyed in reverse order, lines before logging, so the destination that appends
  // to lines is taken out while both still exist.
  ~LinuxInputDevicesTest() override { logging.removeAllDestinations(); }

  // Waits for access; once granted, opens the devices as a program does.
  void waitForAccess() {
    devices.waitForAccess(
        monitor, RecordedDeviceIo::kUinputPath,
        [this](const InputDeviceAccess::Report& report) { explanations.push_back(report.explanation); },
        [this] {
          ++grants;
          std::string error;
          EXPECT_TRUE(devices.open(false, error)) << error;
        });
  }

  ManualRuntime runtime;
  SimSystemLog systemLog;
  Logging logging{runtime};
  RecordedDeviceIo io;
  AnnouncingMonitor monitor{io};
  // Declared after the runtime, log, io and monitor it works with, so it is built last of them and
  // destroyed before them.
  LinuxInputDevices devices{io, runtime.mainQueue(), logging, systemLog};
  std::vector<std::string> explanations;
  std::vector<std::string> lines;
  int grants = 0;
};

TEST_F(LinuxInputDevicesTest, WaitsForAccessThenTakesTheKeyboardsWithoutARestart) {
  io.setDenied("", true);
  waitForAccess();
  ASSERT_EQ(explanations.size(), 1u);
  EXPECT_THAT(explanations[0], HasSubstr(kKeyboard));
  EXPECT_THAT(explanations[0], HasSubstr("scripts/install-permissions"));
  EXPECT_FALSE(io.grabbed(kKeyboard));
  EXPECT_THAT(io.virtualDevices(), IsEmpty());

  // Still missing: checked again, not said again.
  runtime.advance(LinuxInputDevices::kAccessCheckInterval);
  runtime.advance(LinuxInputDevices::kAccessCheckInterval);
  EXPECT_EQ(explanations.size(), 1u);
  EXPECT_EQ(grants, 0);

  io.setDenied("", false);
  runtime.advance(LinuxInputDevices::kAccessCheckInterval);
  EXPECT_EQ(grants, 1);
  EXPECT_TRUE(io.grabbed(kKeyboard));
  EXPECT_THAT(devices.machine().keyboardPaths(), ElementsAre(kKeyboard));
  // Three more intervals would raise grants to 4 if the check were still repeating.
  runtime.advance(LinuxInputDevices::kAccessCheckInterval * 3);
  EXPECT_EQ(grants, 1) << "no check after access was granted";
  runtime.runUntilIdle();
  EXPECT_THAT(lines, Contains("INFO Input devices may be used now"));

  // Started: keys typed on the keyboard come out of the virtual one; stopped: let go.
  std::promise<void> typed;
  // Fulfils the promise on the release of B, the last event of the tap. The press is skipped,
  // because a second set_value on the same promise would throw.
  io.setWriteObserver([&](const RecordedDeviceIo::VirtualDevice&,
                          const RecordedDeviceIo::WrittenEvent& e) {
    if (e.type == EV_KEY && e.code == KEY_B && e.value == 0) typed.set_value();
  });
  devices.start();
  EXPECT_TRUE(devices.started());
  io.pushKey(kKeyboard, KEY_B, true);
  io.pushKey(kKeyboard, KEY_B, false);
  // Real time, up to ten seconds: the manual runtime is not advanced here.
  EXPECT_EQ(typed.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  devices.stop();
  // The observer refers to the local promise, so it is removed before that goes out of scope.
  io.setWriteObserver({});
  EXPECT_FALSE(devices.started());
  EXPECT_FALSE(io.grabbed(kKeyboard));
}

TEST_F(LinuxInputDevicesTest, LeavesAKeyboardAnotherProgramHoldsAndSaysSo) {
  // A second descriptor plays the other program and holds the grab before the devices are opened.
  const int other = io.open(kKeyboard, O_RDONLY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  ASSERT_EQ(io.ioctl(other, EVIOCGRAB, reinterpret_cast<void*>(1)), 0);
  const auto keymapBefore = io.keycodeOf(kKeyboard, 0x70039);  // Caps Lock

  waitForAccess();
  // A keyboard held elsewhere is no failure to open: the grant callback also expects open to
  // return true.
  EXPECT_EQ(grants, 1);
  EXPECT_THAT(devices.machine().keyboardPaths(), IsEmpty());
  EXPECT_EQ(io.keycodeOf(kKeyboard, 0x70039), keymapBefore);
  runtime.runUntilIdle();
  EXPECT_THAT(lines, Contains(HasSubstr("WARNING Keyboard /dev/input/event2: grabbed by another "
                                        "program")));

  // The other program lets go; its grab was never touched.
  EXPECT_EQ(io.ioctl(other, EVIOCGRAB, nullptr), 0);
  io.close(other);
}

}  // namespace
}  // namespace quintrel
