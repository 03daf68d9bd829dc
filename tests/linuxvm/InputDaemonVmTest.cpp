// The input daemon against a real kernel: keyboards made through uinput, grabbed through
// evdev, and what applications would receive read back from the daemon's virtual keyboard.
// These run inside the test VM (scripts/vm/run-in-vm, see CMakeLists.txt), where they are root
// and /dev/uinput exists; elsewhere they are skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "VmDevices.h"

namespace quintrel::vm {
namespace {

constexpr int kTimeoutMs = 20000;  // the VM is emulated and the machine busy: be generous
const char* kVirtualKeyboard = "Quintrel virtual keyboard";
const char* kCapsAsHyper = R"({ "keyRemap": {"int": 1} })";

// Until the last event read is this key change.
std::function<bool(const std::vector<input_event>&)> reached(int code, int value) {
  return [=](const std::vector<input_event>& events) {
    return events.back().code == code && events.back().value == value;
  };
}

// Until every key is up again.
bool allUp(const std::vector<input_event>& events) { return keysDown(events).empty(); }

std::string describe(const std::vector<input_event>& events) {
  std::string text;
  for (const auto& e : events) text += std::to_string(e.code) + ":" + std::to_string(e.value) + " ";
  return text;
}

// The input nodes and uinput made inaccessible to everyone but root for as long as it lives;
// their modes are put back after.
class LockedInputNodes {
 public:
  LockedInputNodes() {
    std::vector<std::string> nodes{"/dev/uinput"};
    for (const auto& entry : std::filesystem::directory_iterator("/dev/input")) {
      if (entry.path().filename().string().rfind("event", 0) == 0) nodes.push_back(entry.path());
    }
    for (const auto& node : nodes) {
      struct stat info {};
      if (::stat(node.c_str(), &info) == 0) modes_.emplace_back(node, info.st_mode & 07777);
    }
    setAll(0600);
  }
  ~LockedInputNodes() {
    for (const auto& [node, mode] : modes_) ::chmod(node.c_str(), mode);
  }
  void setAll(mode_t mode) {
    for (const auto& entry : modes_) ::chmod(entry.first.c_str(), mode);
  }

 private:
  std::vector<std::pair<std::string, mode_t>> modes_;
};

std::vector<int> sorted(std::vector<int> codes) {
  std::sort(codes.begin(), codes.end());
  return codes;
}

class InputDaemonVm : public ::testing::Test {
 protected:
  void SetUp() override {
    daemonPath_ = std::getenv("QUINTREL_INPUT_DAEMON") ? std::getenv("QUINTREL_INPUT_DAEMON") : "";
    if (daemonPath_.empty() || ::access("/dev/uinput", W_OK) != 0) {
      GTEST_SKIP() << "needs /dev/uinput and QUINTREL_INPUT_DAEMON (the VM test runs this)";
    }
  }

  // Starts the daemon and waits until its pipeline is up; the virtual keyboard's reader.
  std::unique_ptr<NodeReader> startDaemon(std::unique_ptr<DaemonProcess>& daemon,
                                          const std::string& settings) {
    daemon = std::make_unique<DaemonProcess>(daemonPath_, settings);
    EXPECT_TRUE(daemon->waitForLog("Running with", kTimeoutMs)) << daemon->log();
    // Where udevd runs, plugging is followed through its announcements.
    const bool udevd = std::getenv("QUINTREL_VM_UDEVD") != nullptr;
    EXPECT_EQ(daemon->log().find("No udev daemon") == std::string::npos, udevd) << daemon->log();
    const auto node = nodeNamed(kVirtualKeyboard, kTimeoutMs);
    EXPECT_TRUE(node) << "no virtual keyboard";
    return node ? std::make_unique<NodeReader>(*node) : nullptr;
  }

  std::string daemonPath_;
};

TEST_F(InputDaemonVm, CapsLockAsHyperOnAKeyboardPluggedInWhileRunning) {
  std::unique_ptr<DaemonProcess> daemon;
  auto output = startDaemon(daemon, kCapsAsHyper);
  ASSERT_TRUE(output && output->ok());

  SourceKeyboard keyboard("Test USB Keyboard");
  ASSERT_TRUE(keyboard.ok());
  ASSERT_TRUE(daemon->waitForLog("Keyboard " + keyboard.node() + " taken", kTimeoutMs))
      << daemon->log();
  // The HID listener has it (vendor 0x04d9, product 0xa115): its mapping is in place.
  ASSERT_TRUE(daemon->waitForLog("vendor: 1241, product: 41237", kTimeoutMs)) << daemon->log();
  EXPECT_TRUE(grabbedByOther(keyboard.node()));
  NodeReader desktop(keyboard.node());  // what a desktop reading the keyboard itself sees

  keyboard.key(KEY_CAPSLOCK, true);
  // Typing never waits more than 200 ms for the daemon's main queue; under emulation on a busy
  // machine the queue can be later than that, and J would go on before Hyper is on. The
  // listener's line for Caps Lock (HID usage 57) going down says the main queue took it in.
  ASSERT_TRUE(daemon->waitForLog("57: 1", kTimeoutMs)) << daemon->log();
  keyboard.key(KEY_J, true);
  std::vector<input_event> events;
  ASSERT_TRUE(output->readKeysUntil(events, kTimeoutMs, reached(KEY_J, 1))) << daemon->log();
  // Applications see Ctrl+Alt+Shift+Super+J (the modifiers go up again behind J's down, which
  // may come in the same read), and no Caps Lock: the new keyboard is mapped from its first key.
  const auto jDown = std::find_if(events.begin(), events.end(),
                                  [](const input_event& e) { return e.code == KEY_J && e.value == 1; });
  ASSERT_NE(jDown, events.end());
  EXPECT_EQ(sorted(keysDown({events.begin(), jDown + 1})),
            sorted({KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFTSHIFT, KEY_LEFTMETA, KEY_J}))
      << describe(events) << daemon->log();
  EXPECT_TRUE(std::none_of(events.begin(), events.end(),
                           [](const input_event& e) { return e.code == KEY_CAPSLOCK; }))
      << describe(events) << daemon->log();

  keyboard.key(KEY_J, false);
  keyboard.key(KEY_CAPSLOCK, false);
  ASSERT_TRUE(output->readKeysUntil(events, kTimeoutMs, allUp)) << daemon->log();
  EXPECT_TRUE(keysDown(events).empty()) << describe(events);
  EXPECT_TRUE(desktop.keysWithin(100).empty()) << "a grabbed keyboard reached the desktop";
}

// Without access to the input nodes the daemon says what is missing and waits; granting it is
// enough, with no restart.
TEST_F(InputDaemonVm, WithoutDeviceAccessItWaitsAndStartsOnceAccessIsGranted) {
  SourceKeyboard keyboard("Test Keyboard Access");
  ASSERT_TRUE(keyboard.ok());
  LockedInputNodes locked;
  constexpr uid_t kNobody = 65534;
  DaemonProcess daemon(daemonPath_, kCapsAsHyper, kNobody);
  ASSERT_TRUE(daemon.waitForLog("Waiting for access", kTimeoutMs)) << daemon.log();
  EXPECT_NE(daemon.log().find("No read and write access to"), std::string::npos) << daemon.log();
  EXPECT_NE(daemon.log().find(keyboard.node()), std::string::npos) << daemon.log();
  EXPECT_NE(daemon.log().find("No write access to /dev/uinput"), std::string::npos)
      << daemon.log();
  EXPECT_FALSE(grabbedByOther(keyboard.node()));

  locked.setAll(0666);
  ASSERT_TRUE(daemon.waitForLog("Input devices may be used now", kTimeoutMs)) << daemon.log();
  ASSERT_TRUE(daemon.waitForLog("Keyboard " + keyboard.node() + " taken", kTimeoutMs))
      << daemon.log();
  EXPECT_TRUE(grabbedByOther(keyboard.node()));
  daemon.signal(SIGTERM);
  EXPECT_EQ(daemon.waitForExit(kTimeoutMs), 0) << daemon.log();
}

// A held key repeats as its keyboard repeats it, once per repeat: the virtual keyboard adds
// no repeats of its own (the text console would take both).
TEST_F(InputDaemonVm, AHeldKeyRepeatsOnlyAsItsKeyboardRepeatsIt) {
  SourceKeyboard keyboard("Test Keyboard Repeating");
  ASSERT_TRUE(keyboard.ok());
  std::unique_ptr<DaemonProcess> daemon;
  auto output = startDaemon(daemon, "{}");
  ASSERT_TRUE(output && output->ok());
  ASSERT_TRUE(grabbedByOther(keyboard.node()));

  keyboard.key(KEY_J, true);
  for (int i = 0; i < 3; ++i) keyboard.repeat(KEY_J);
  std::vector<input_event> events;
  ASSERT_TRUE(output->readKeysUntil(events, kTimeoutMs, [](const std::vector<input_event>& e) {
    return e.size() >= 4;
  })) << describe(events);
  // Longer than a kernel's repeat delay (250 ms) and several of its periods.
  const auto meanwhile = output->keysWithin(600);
  events.insert(events.end(), meanwhile.begin(), meanwhile.end());
  keyboard.key(KEY_J, false);
  ASSERT_TRUE(output->readKeysUntil(events, kTimeoutMs, allUp)) << describe(events);
  EXPECT_EQ(describe(events), "36:1 36:2 36:2 36:2 36:0 ");
}

TEST_F(InputDaemonVm, AKeyboardUnpluggedMidPressLeavesNothingHeld) {
  SourceKeyboard keyboard("Test Keyboard Unplugged");
  ASSERT_TRUE(keyboard.ok());
  std::unique_ptr<DaemonProcess> daemon;
  auto output = startDaemon(daemon, kCapsAsHyper);
  ASSERT_TRUE(output && output->ok());
  ASSERT_TRUE(grabbedByOther(keyboard.node()));

  keyboard.key(KEY_LEFTSHIFT, true);
  keyboard.key(KEY_A, true);
  std::vector<input_event> events;
  ASSERT_TRUE(output->readKeysUntil(events, kTimeoutMs, reached(KEY_A, 1)));
  keyboard.destroy();
  EXPECT_TRUE(output->readKeysUntil(events, kTimeoutMs, allUp)) << describe(events);
  EXPECT_TRUE(daemon->waitForLog(keyboard.node() + " unplugged", kTimeoutMs)) << daemon->log();
}

TEST_F(InputDaemonVm, AKeyHeldAtStartIsGrabbedOnlyAfterItsRelease) {
  SourceKeyboard keyboard("Test Keyboard Held");
  ASSERT_TRUE(keyboard.ok());
  NodeReader desktop(keyboard.node());
  keyboard.key(KEY_A, true);
  ASSERT_EQ(desktop.keysWithin(100).size(), 1u);

  std::unique_ptr<DaemonProcess> daemon;
  auto output = startDaemon(daemon, kCapsAsHyper);
  ASSERT_TRUE(output && output->ok());
  EXPECT_FALSE(grabbedByOther(keyboard.node())) << "grabbed while a key is held";

  // The release reaches the desktop, which saw the press; then the keyboard is taken.
  keyboard.key(KEY_A, false);
  std::vector<input_event> seen;
  ASSERT_TRUE(desktop.readKeysUntil(seen, kTimeoutMs, reached(KEY_A, 0)));
  // The daemon grabs once it has read the release (nothing announces the grab: look again).
  for (int i = 0; i < kTimeoutMs / 10 && !grabbedByOther(keyboard.node()); ++i) ::usleep(10000);
  keyboard.key(KEY_B, true);
  keyboard.key(KEY_B, false);
  std::vector<input_event> typed;
  ASSERT_TRUE(output->readKeysUntil(typed, kTimeoutMs, reached(KEY_B, 0))) << daemon->log();
  EXPECT_TRUE(grabbedByOther(keyboard.node()));
  EXPECT_EQ(std::count_if(typed.begin(), typed.end(), [](const input_event& e) { return e.code == KEY_A; }), 0);
  EXPECT_TRUE(desktop.keysWithin(100).empty());
}

// Stopped with SIGTERM or with the emergency chord while keys are held: every key the virtual
// keyboard pressed goes up, the keyboard is let go, and the process ends normally.
TEST_F(InputDaemonVm, StoppingWithKeysHeldLeavesNothingHeldAndNothingGrabbed) {
  for (const bool chord : {false, true}) {
    SCOPED_TRACE(chord ? "emergency chord" : "SIGTERM");
    SourceKeyboard keyboard(chord ? "Test Keyboard Chord" : "Test Keyboard Term");
    ASSERT_TRUE(keyboard.ok());
    std::unique_ptr<DaemonProcess> daemon;
    auto output = startDaemon(daemon, kCapsAsHyper);
    ASSERT_TRUE(output && output->ok());
    ASSERT_TRUE(grabbedByOther(keyboard.node()));

    keyboard.key(KEY_CAPSLOCK, true);
    keyboard.key(KEY_K, true);
    std::vector<input_event> events;
      ASSERT_TRUE(output->readKeysUntil(events, kTimeoutMs, reached(KEY_K, 1)));
    // Read until the virtual keyboard goes away: the kernel drops what is unread then.
    auto rest = std::async(std::launch::async, [&] { return output->keysWithin(kTimeoutMs); });
    if (chord) {
      for (int code : {KEY_BACKSPACE, KEY_ESC, KEY_ENTER}) keyboard.key(code, true);
    } else {
      daemon->signal(SIGTERM);
    }
    EXPECT_EQ(daemon->waitForExit(kTimeoutMs), 0) << daemon->log();
    const auto after = rest.get();
    events.insert(events.end(), after.begin(), after.end());
    EXPECT_TRUE(keysDown(events).empty()) << describe(events);
    EXPECT_FALSE(grabbedByOther(keyboard.node()));
    EXPECT_NE(daemon->log().find(chord ? "Emergency exit chord" : "Stopped"), std::string::npos);
  }
}

// A one-stroke slide from the touchpad's top-right corner engages Hyper: the Command the
// program presses for it is held on the virtual keyboard until the finger lifts, and then let go
// behind a key that types nothing, so the desktop does not take it for a lone Super tap.
TEST_F(InputDaemonVm, AOneStrokeSlideHoldsCommandUntilTheFingerLifts) {
  SourceTouchpad pad;
  ASSERT_TRUE(pad.ok());
  std::unique_ptr<DaemonProcess> daemon;
  auto output = startDaemon(daemon, R"({ "usePrivateFramework": {"bool": true} })");
  ASSERT_TRUE(output);
  // Touches count once the touchpad is registered, a moment after it was found.
  ASSERT_TRUE(daemon->waitForLog("Registered trackpad", kTimeoutMs)) << daemon->log();

  // From 4% in from the right and 5% down, 24 steps of 8 ms towards the middle.
  int x = SourceTouchpad::kWidth * 96 / 100;
  int y = SourceTouchpad::kHeight * 5 / 100;
  pad.send(EV_ABS, ABS_MT_SLOT, 0);
  pad.send(EV_ABS, ABS_MT_TRACKING_ID, 300);
  pad.send(EV_ABS, ABS_MT_POSITION_X, x);
  pad.send(EV_ABS, ABS_MT_POSITION_Y, y);
  pad.send(EV_ABS, ABS_MT_PRESSURE, 60);
  pad.send(EV_KEY, BTN_TOUCH, 1);
  pad.send(EV_KEY, BTN_TOOL_FINGER, 1);
  pad.send(EV_SYN, SYN_REPORT, 0);
  for (int step = 0; step < 24; ++step) {
    ::usleep(8000);
    x -= 48;
    y += 49;
    pad.send(EV_ABS, ABS_MT_POSITION_X, x);
    pad.send(EV_ABS, ABS_MT_POSITION_Y, y);
    pad.send(EV_SYN, SYN_REPORT, 0);
  }
  std::vector<input_event> events;
  EXPECT_TRUE(output->readKeysUntil(events, kTimeoutMs, reached(KEY_LEFTMETA, 1)))
      << describe(events) << daemon->log();
  EXPECT_TRUE(output->keysWithin(300).empty()) << "Command let go with the finger down";

  pad.send(EV_ABS, ABS_MT_TRACKING_ID, -1);
  pad.send(EV_KEY, BTN_TOUCH, 0);
  pad.send(EV_KEY, BTN_TOOL_FINGER, 0);
  pad.send(EV_SYN, SYN_REPORT, 0);
  EXPECT_TRUE(output->readKeysUntil(events, kTimeoutMs, allUp)) << describe(events);
  EXPECT_EQ(describe(events), describe({{{}, EV_KEY, KEY_LEFTMETA, 1}, {{}, EV_KEY, KEY_UNKNOWN, 1},
                                                        {{}, EV_KEY, KEY_UNKNOWN, 0},
                                                        {{}, EV_KEY, KEY_LEFTMETA, 0}}));
}

}  // namespace
}  // namespace quintrel::vm
