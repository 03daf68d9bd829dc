#include "backends/linux/LinuxKeyboardMachine.h"

#include <fcntl.h>
#include <linux/input.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "backends/linux/EvemuParser.h"
#include "backends/linuxreplay/LinuxReplayWorld.h"
#include "keyboard/KeyPresser.h"

namespace quintrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kFirst = "/dev/input/event3";
constexpr const char* kSecond = "/dev/input/event4";

EvemuRecording keyboard(const std::string& name = "Keyboard") {
  std::string error;
  auto recording = EvemuParser::parse(
      "N: " + name + "\nI: 0003 05ac 0250 0111\nB: 00 13 00 12\n"
      "B: 01 fe ff ff ff ff ff ff ff\nB: 01 ff ff ef ff df ff be fe\n"
      "B: 01 fb 5f 41 d8 fa 31 98 ff\nB: 01 07 03 01 02 07 00 00 00\nL: 01 0\n",
      error);
  EXPECT_TRUE(recording) << error;
  return *recording;
}

class LinuxKeyboardMachineTest : public ::testing::Test {
 protected:
  void set(const std::string& key, const std::string& value) {
    Default* setting = world.defaults.find(key);
    ASSERT_NE(setting, nullptr) << key;
    ASSERT_EQ(setting->setFromText(value), "") << key;
  }
  void startWith(std::initializer_list<const char*> keyboards) {
    for (const char* path : keyboards) world.plug(path, keyboard(path));
    world.start();
  }
  void tap(const char* path, std::uint16_t code) {
    world.key(path, code, true);
    world.key(path, code, false);
  }
  // The output from now on, without times.
  std::vector<std::string> outputSince(std::size_t from) const {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < world.output().size(); ++i) {
      const std::string& line = world.output()[i];
      lines.push_back(line.substr(line.find("out ") + 4));
    }
    return lines;
  }

  LinuxReplayWorld world;
};

TEST_F(LinuxKeyboardMachineTest, HyperOnJTypesControlAltShiftSuperAroundJ) {
  set("keyRemap", "on");
  startWith({kFirst});
  const auto mark = world.output().size();
  world.key(kFirst, KEY_CAPSLOCK, true);
  tap(kFirst, KEY_J);
  world.key(kFirst, KEY_CAPSLOCK, false);
  tap(kFirst, KEY_J);
  EXPECT_THAT(outputSince(mark),
              ElementsAre("KEY_LEFTMETA 1", "KEY_LEFTSHIFT 1", "KEY_LEFTCTRL 1", "KEY_LEFTALT 1",
                          "KEY_J 1", "KEY_LEFTSHIFT 0", "KEY_LEFTCTRL 0", "KEY_LEFTALT 0",
                          "KEY_J 0", "KEY_LEFTMETA 0", "KEY_J 1", "KEY_J 0"));
  // The kernel's keymap did the driver's part: Caps Lock's scan code gives left Super.
  EXPECT_EQ(world.io.keycodeOf(kFirst, 0x70039), KEY_LEFTMETA);
  world.machine.releaseAll();
  EXPECT_EQ(world.io.keycodeOf(kFirst, 0x70039), KEY_CAPSLOCK);
}

// A keyboard whose keymap cannot be changed, or which has none (one made through uinput), gets
// the same mapping in the program's own path.
TEST_F(LinuxKeyboardMachineTest, KeymapRefusedIsAppliedInOwnPath) {
  for (const bool keymapless : {false, true}) {
    SCOPED_TRACE(keymapless ? "no keymap" : "fixed keymap");
    LinuxReplayWorld replay;
    replay.defaults.find("keyRemap")->setFromText("on");
    replay.plug(kFirst, keyboard());
    if (keymapless) {
      replay.io.removeKeymap(kFirst);
    } else {
      replay.io.setKeymapFixed(kFirst, true);
    }
    replay.start();
    const auto output = [&](std::size_t from) {
      std::vector<std::string> lines;
      for (std::size_t i = from; i < replay.output().size(); ++i) {
        lines.push_back(replay.output()[i].substr(replay.output()[i].find("out ") + 4));
      }
      return lines;
    };
    const auto mark = replay.output().size();
    replay.key(kFirst, KEY_CAPSLOCK, true);
    replay.key(kFirst, KEY_CAPSLOCK, false);
    // Tapped alone it is let go behind a key that types nothing, so the desktop does not open
    // its overview for a lone Super; the Super key itself still is one.
    EXPECT_THAT(output(mark), ElementsAre("KEY_LEFTMETA 1", "KEY_UNKNOWN 1", "KEY_UNKNOWN 0",
                                          "KEY_LEFTMETA 0"));
    if (!keymapless) {
      EXPECT_EQ(replay.io.keycodeOf(kFirst, 0x70039), KEY_CAPSLOCK);  // as found
    }
    const auto superMark = replay.output().size();
    replay.key(kFirst, KEY_LEFTMETA, true);
    replay.key(kFirst, KEY_LEFTMETA, false);
    EXPECT_THAT(output(superMark), ElementsAre("KEY_LEFTMETA 1", "KEY_LEFTMETA 0"));
  }
}

// Caps-plus turns Space into Return without flags even under a held Shift: Shift lets go for
// Return only and comes back while it is still held.
TEST_F(LinuxKeyboardMachineTest, ModifiersFollowTheFlagsAroundOneKeyThenThePhysicalKeys) {
  set("capsSpaceEnter", "on");
  startWith({kFirst});
  const auto mark = world.output().size();
  world.key(kFirst, KEY_CAPSLOCK, true);
  world.key(kFirst, KEY_LEFTSHIFT, true);
  tap(kFirst, KEY_SPACE);
  world.key(kFirst, KEY_LEFTSHIFT, false);
  world.key(kFirst, KEY_CAPSLOCK, false);
  EXPECT_THAT(outputSince(mark),
              ElementsAre("KEY_LEFTSHIFT 1", "KEY_LEFTSHIFT 0", "KEY_ENTER 1", "KEY_LEFTSHIFT 1",
                          "KEY_ENTER 0", "KEY_LEFTSHIFT 0"));
}

TEST_F(LinuxKeyboardMachineTest, CapsLockTapsTheVirtualKeyAndFollowsItsLamp) {
  startWith({kFirst});
  const auto mark = world.output().size();
  tap(kFirst, KEY_CAPSLOCK);
  EXPECT_THAT(outputSince(mark), ElementsAre("KEY_CAPSLOCK 1", "KEY_CAPSLOCK 0"));
  EXPECT_EQ(world.machine.capsLock().readCapsLock(), true);
  // The desktop turns the lamp off on the virtual keyboard: that is the state now.
  const std::string node = world.io.virtualDevices().at(0).node;
  const int desktop = world.io.open(node, O_RDWR);
  input_event led{};
  led.type = EV_LED;
  led.code = LED_CAPSL;
  world.io.write(desktop, &led, sizeof led);
  world.serviceAll();
  EXPECT_EQ(world.machine.capsLock().readCapsLock(), false);
  EXPECT_TRUE(world.machine.capsLock().writeCapsLock(true));
  EXPECT_THAT(outputSince(mark + 2), ElementsAre("KEY_CAPSLOCK 1", "KEY_CAPSLOCK 0"));
  world.io.close(desktop);
}

TEST_F(LinuxKeyboardMachineTest, GrabWaitsUntilNoKeyIsHeld) {
  world.plug(kFirst, keyboard());
  world.key(kFirst, KEY_A, true);  // held while the program starts
  world.start();
  EXPECT_FALSE(world.io.grabbed(kFirst));
  world.key(kFirst, KEY_A, false);  // reaches the desktop directly
  EXPECT_TRUE(world.io.grabbed(kFirst));
  const auto mark = world.output().size();
  tap(kFirst, KEY_B);
  EXPECT_THAT(outputSince(mark), ElementsAre("KEY_B 1", "KEY_B 0"));
}

TEST_F(LinuxKeyboardMachineTest, HotPlugAndAKeyboardVanishingMidPress) {
  startWith({kFirst});
  world.plug(kSecond, keyboard("Second"));
  EXPECT_THAT(world.machine.keyboardPaths(), ElementsAre(kFirst, kSecond));
  const auto mark = world.output().size();
  world.key(kSecond, KEY_LEFTSHIFT, true);
  world.key(kSecond, KEY_J, true);
  world.key(kFirst, KEY_K, true);
  world.unplug(kSecond);
  EXPECT_THAT(world.machine.keyboardPaths(), ElementsAre(kFirst));
  world.key(kFirst, KEY_K, false);
  world.serviceAll();  // nothing more to read from the vanished one, and no error loop
  EXPECT_THAT(outputSince(mark),
              ElementsAre("KEY_LEFTSHIFT 1", "KEY_J 1", "KEY_K 1", "KEY_LEFTSHIFT 0", "KEY_J 0",
                          "KEY_K 0"));
  EXPECT_THAT(world.virtualKeysDown(), IsEmpty());
}

TEST_F(LinuxKeyboardMachineTest, NeverTakesItsOwnVirtualKeyboardAndCallsTheEmergencyChord) {
  startWith({kFirst});
  std::string error;
  const std::string node = world.io.virtualDevices().at(0).node;
  EXPECT_FALSE(world.machine.addKeyboard(node, error));
  EXPECT_EQ(error, node + ": this program's own virtual keyboard");

  int calls = 0;
  world.machine.setEmergencyChord({KEY_BACKSPACE, KEY_ESC, KEY_ENTER}, [&] { ++calls; });
  world.key(kFirst, KEY_BACKSPACE, true);
  world.key(kFirst, KEY_ESC, true);
  EXPECT_EQ(calls, 0);
  world.key(kFirst, KEY_ENTER, true);
  EXPECT_EQ(calls, 1);
}

// A Command the program presses (for a Hyper gesture, or the manual Hyper keypress) stays down
// on the virtual keyboard until the program releases it, whatever the physical keys do; keys
// typed meanwhile carry it. Released alone, it is not a lone Super tap for the desktop.
TEST_F(LinuxKeyboardMachineTest, APostedCommandIsHeldUntilItsPostedRelease) {
  startWith({kFirst});
  KeyPresser presser(world.machine.poster());
  struct Case {
    const char* name;
    std::vector<std::uint16_t> typedMeanwhile;
    std::vector<std::string> output;
  };
  const Case cases[] = {
      {"a key typed under it", {KEY_J},
       {"KEY_LEFTMETA 1", "KEY_J 1", "KEY_J 0", "KEY_LEFTMETA 0"}},
      {"a physical Super pressed and let go under it", {KEY_LEFTMETA},
       {"KEY_LEFTMETA 1", "KEY_LEFTMETA 0"}},
      {"nothing typed under it", {},
       {"KEY_LEFTMETA 1", "KEY_UNKNOWN 1", "KEY_UNKNOWN 0", "KEY_LEFTMETA 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mark = world.output().size();
    presser.pressCommand(KeyDirection::down);
    for (const std::uint16_t key : c.typedMeanwhile) tap(kFirst, key);
    EXPECT_THAT(world.virtualKeysDown(), ElementsAre("KEY_LEFTMETA"));
    presser.pressCommand(KeyDirection::up);
    EXPECT_EQ(outputSince(mark), c.output);
    EXPECT_THAT(world.virtualKeysDown(), IsEmpty());
  }
  // Letting go of everything lets go of it too.
  presser.pressCommand(KeyDirection::down);
  world.machine.releaseAll();
  EXPECT_THAT(world.virtualKeysDown(), IsEmpty());
}

// Random physical keys on two keyboards: once every physical key is up, no key is down on the
// virtual keyboard, and Caps Lock (as itself) is on exactly when it was pressed an odd number
// of times.
TEST(LinuxKeyboardMachinePropertyTest, NothingStaysDownAndCapsLockIsWhatTheKeysImply) {
  const std::uint16_t keys[] = {KEY_CAPSLOCK, KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL,
                                KEY_LEFTALT,  KEY_LEFTMETA,  KEY_RIGHTMETA,  KEY_J,
                                KEY_K,        KEY_H,         KEY_L,          KEY_SPACE,
                                KEY_ESC,      KEY_A,         KEY_F5,         KEY_VOLUMEUP};
  for (const bool capsIsHyper : {false, true}) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (capsIsHyper ? " with Hyper" : ""));
      LinuxReplayWorld world;
      // Caps Lock as Hyper with caps-plus and the quick-press Escape; or Caps Lock as itself.
      if (capsIsHyper) {
        for (const char* s : {"keyRemap", "capsHjklArrows", "capsSpaceEnter", "executeQuickHyperKey"}) {
          world.defaults.find(s)->setFromText("on");
        }
      }
      world.plug(kFirst, keyboard());
      world.plug(kSecond, keyboard("Second"));
      world.start();
      std::mt19937 random(seed);
      std::set<std::pair<int, std::uint16_t>> held;
      int capsPresses = 0;
      for (int step = 0; step < 80; ++step) {
        const int board = static_cast<int>(random() % 2);
        const std::uint16_t key = keys[random() % std::size(keys)];
        const char* path = board == 0 ? kFirst : kSecond;
        const bool down = !held.count({board, key});
        if (down && key == KEY_CAPSLOCK) ++capsPresses;
        world.key(path, key, down);
        if (down) {
          held.insert({board, key});
        } else {
          held.erase({board, key});
        }
        const unsigned pause = random() % 4;  // quick taps and long holds
        world.advanceTo(world.now() + (pause == 0 ? 0.02 : pause == 1 ? 0.1 : pause == 2 ? 0.4 : 1.2));
      }
      for (const auto& [board, key] : std::set(held)) world.key(board == 0 ? kFirst : kSecond, key, false);
      world.advanceTo(world.now() + 3.0);
      EXPECT_THAT(world.virtualKeysDown(), IsEmpty());
      // With Hyper, the pipeline's own Caps Lock features decide its state.
      if (!capsIsHyper) {
        EXPECT_EQ(world.machine.capsLock().readCapsLock(), capsPresses % 2 == 1);
      }
    }
  }
}

}  // namespace
}  // namespace quintrel
