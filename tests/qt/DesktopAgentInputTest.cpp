// The agent on recorded input devices: it runs without remapping while access is missing,
// shows the guide, and takes the keyboards into its pipeline once access comes, without a
// restart. Keyboard events it posts go to the keyboard machine, mouse events to the desktop's.
#include <linux/input.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "backends/linux/SplitEventPoster.h"
#include "backends/sim/SimEventPoster.h"
#include "linuxkeyboard/RecordedDevices.h"
#include "qt/QtTestApplication.h"
#include "quintrel/DesktopAgent.h"
#include "support/TestFiles.h"

namespace quintrel {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kKeyboard = "/dev/input/event2";
constexpr int kWait = 8000;

// The agent keeps its settings under the home folder: a fresh one, put back afterwards.
class TemporaryHome {
 public:
  TemporaryHome() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", folder_.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_.path() / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder_.path() / ".local/share").c_str(), 1);
  }
  ~TemporaryHome() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  std::filesystem::path settings() const { return folder_.path() / ".config/quintrel/settings.json"; }

 private:
  testing::TemporaryFolder folder_{"quintrel-agent-home"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(DesktopAgentInput, RunsWithoutRemappingUntilAccessThenTakesTheKeyboardsWithoutARestart) {
  testing::qtApplication();
  TemporaryHome home;
  std::filesystem::create_directories(home.settings().parent_path());
  std::ofstream(home.settings()) << R"({ "keyRemap": {"int": 1} })";  // Caps Lock is Hyper
  RecordedDeviceIo io;
  io.addDevice(kKeyboard, testing::keyboard("Built-in"), "isa0060/serio0/input0");
  io.setDenied("", true);
  testing::AnnouncingMonitor monitor{io};

  DesktopAgent agent({&io, &monitor, RecordedDeviceIo::kUinputPath});
  agent.launch();
  agent.takeInputDevices();
  // Everything but the remapping runs; the guide says what is missing and how to grant it.
  EXPECT_NE(agent.app().visionManager(), nullptr);
  auto guide = agent.guideWindows().lastWindow();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->window()->isVisible());
  auto* text = guide->window()->findChild<QLabel*>("sysPrefsPathField");
  ASSERT_NE(text, nullptr);
  EXPECT_THAT(text->text().toStdString(), HasSubstr(kKeyboard));
  EXPECT_THAT(text->text().toStdString(), HasSubstr("scripts/install-permissions"));
  EXPECT_FALSE(io.grabbed(kKeyboard));
  EXPECT_THAT(io.virtualDevices(), IsEmpty());

  std::mutex mutex;
  std::vector<std::pair<int, int>> typed;  // (key, value) on the virtual keyboard
  io.setWriteObserver([&](const RecordedDeviceIo::VirtualDevice&,
                          const RecordedDeviceIo::WrittenEvent& e) {
    std::lock_guard lock(mutex);
    if (e.type == EV_KEY) typed.emplace_back(e.code, e.value);
  });
  io.setDenied("", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return io.grabbed(kKeyboard); }, kWait));
  EXPECT_FALSE(agent.deviceAccessGuide().shown());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return agent.inputDevices().machine().hid().anyListening(); }, kWait));

  // Caps Lock held and J: the pipeline's Hyper, on the virtual keyboard.
  for (auto [key, down] : {std::pair{KEY_CAPSLOCK, true}, {KEY_J, true}, {KEY_J, false},
                           {KEY_CAPSLOCK, false}}) {
    io.pushKey(kKeyboard, key, down);
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::lock_guard lock(mutex);
        return std::find(typed.begin(), typed.end(), std::pair{KEY_J, 0}) != typed.end();
      },
      kWait));
  {
    std::lock_guard lock(mutex);
    const auto j = std::find(typed.begin(), typed.end(), std::pair{KEY_J, 1});
    EXPECT_NE(std::find(typed.begin(), j, std::pair{KEY_LEFTCTRL, 1}), j) << "no Hyper around J";
  }
  agent.terminate();
  io.setWriteObserver({});
  EXPECT_FALSE(io.grabbed(kKeyboard)) << "let go on quit";
}

TEST(SplitEventPoster, KeyboardEventsGoToTheKeyboardAndMouseEventsToThePointer) {
  SimEventPoster keyboard;
  SimEventPoster mouse;
  SplitEventPoster poster(keyboard, mouse);
  poster.postAtHidLevel(poster.makeKeyboardEvent(38, true));
  InputEvent flags;
  flags.type = EventType::flagsChanged;
  poster.postAtHidLevel(flags);
  poster.postAtHidLevel(poster.makeMouseEvent(EventType::leftMouseDown, 10, 20, 0));
  poster.postAtHidLevel(poster.makeMouseEvent(EventType::otherMouseUp, 10, 20, 2));
  ASSERT_EQ(keyboard.posted().size(), 2u);
  EXPECT_EQ(keyboard.posted()[0].type, EventType::keyDown);
  EXPECT_EQ(keyboard.posted()[1].type, EventType::flagsChanged);
  ASSERT_EQ(mouse.posted().size(), 2u);
  EXPECT_EQ(mouse.posted()[0].type, EventType::leftMouseDown);
  EXPECT_EQ(mouse.posted()[1].mouseButton, 2u);
  keyboard.setModifierState([] { return EventFlags{EventFlag::shift}; });
  EXPECT_EQ(poster.currentModifierFlags(), EventFlag::shift);
}

}  // namespace
}  // namespace quintrel
