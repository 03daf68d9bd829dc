/*
 * Checks which key mappings reach the keyboards of a simulated machine. Settings are stored first,
 * then the world is started, which computes a mapping and writes it to the keyboard services; the
 * tests read back the record of writes, the mapping of a single service or the log. Later tests
 * add mappings left by other tools, services that fail, and keyboards that come and go while
 * running. Keys are HID usage numbers, such as 57 for Caps Lock, and 0 as a target silences a key.
 */
#include <gtest/gtest.h>

#include "backends/sim/SimKeyboardWorld.h"

namespace quintrel {
namespace {

using Entries = std::vector<KeyMappingEntry>;
// Keeps the order of the pairs, which matters because mappings are compared as lists, not as sets.
Entries entries(std::initializer_list<std::pair<HidUsage, HidUsage>> pairs) {
  Entries out;
  for (auto [from, to] : pairs) out.push_back(KeyMappingEntry::fromUsages(from, to));
  return out;
}

constexpr auto kOn = OptionalBool::userEnabled;

// Each case gets a world of its own, so no setting carries over from one to the next. Even a case
// that maps nothing must cause a write, of an empty list.
TEST(KeyRemap, MappingFollowsTheSettings) {
  struct Case {
    const char* name;
    std::function<void(Defaults&)> set;
    Entries written;  // the last list written
  };
  const Case cases[] = {
      {"nothing", [](Defaults&) {}, {}},
      {"Caps Lock as Hyper", [](Defaults& d) { d.keyRemap().set(kOn); }, entries({{57, 227}})},
      {"Hyper on F18, Meh on left Command",
       [](Defaults& d) {
         // Both keys get an entry, Hyper's first: its key turns into 227 and the Meh key into 226.
         // That 227 is also the source of the second entry does not merge or drop either.
         d.keyRemap().set(kOn);
         d.physicalKeycode().set(109);
         d.mehRemap().set(kOn);
         d.mehKeycode().set(227);
       },
       entries({{109, 227}, {227, 226}})},
      {"Hyper on right Option stays a modifier",
       [](Defaults& d) {
         // Usage 230 is a modifier already, so turning Hyper on adds no entry for it.
         d.keyRemap().set(kOn);
         d.physicalKeycode().set(230);
       },
       {}},
      {"Caps Lock as Hyper without disabling Caps Lock",
       [](Defaults& d) {
         d.keyRemap().set(kOn);
         d.hyperAsCapsLockDisables().set(OptionalBool::userDisabled);
       },
       {}},
      {"Caps Lock silenced", [](Defaults& d) {
         // −1 is a valid choice that silences the key, unlike other negative numbers: −7 further
         // down yields no entry.
         d.capsLockRemapped().set(kOn);
         d.capsLockKeycode().set(-1);
       }, entries({{57, 0}})},
      {"Caps Lock to Escape", [](Defaults& d) {
         d.capsLockRemapped().set(kOn);
         d.capsLockKeycode().set(41);
       }, entries({{57, 41}})},
      {"Caps Lock to Escape in software", [](Defaults& d) {
         d.capsLockRemapped().set(kOn);
         d.capsLockKeycode().set(41);
         // With the listener doing the remap, the keyboard only silences the key; 41 does not
         // appear in the mapping.
         d.listenerRemap().set(kOn);
       }, entries({{57, 0}})},
      {"Caps Lock remap to an invalid usage", [](Defaults& d) {
         d.capsLockRemapped().set(kOn);
         d.capsLockKeycode().set(-7);
       }, {}},
      {"seek key", [](Defaults& d) { d.seekRemapKeycode().set(10); }, entries({{10, 0}})},
      {"caps-plus", [](Defaults& d) { d.capsSpaceEnter().set(kOn); }, entries({{57, 0}})},
      {"caps-plus yields to Hyper",
       [](Defaults& d) {
         // Both settings want usage 57, but a source key gets just one entry, and Hyper's replaces
         // the 57 -> 0 of the case above.
         d.capsSpaceEnter().set(kOn);
         d.keyRemap().set(kOn);
       },
       entries({{57, 227}})},
      {"Delete to forward delete", [](Defaults& d) { d.deleteToForward().set(kOn); },
       entries({{42, 76}})},
      {"a negative Hyper key is not mapped", [](Defaults& d) {
         d.keyRemap().set(kOn);
         d.physicalKeycode().set(-3);
       }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimKeyboardWorld w;
    c.set(w.defaults);
    w.start();
    const auto& writes = w.machine.keyboardServices().writes();
    // Stops the test here if nothing was written, since back() on an empty list is undefined.
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(describeKeyMapping(writes.back()), describeKeyMapping(c.written));
    EXPECT_EQ(describeKeyMapping(w.pipeline().hidRemap().mapping()), describeKeyMapping(c.written));
  }
}

TEST(HidRemap, ClearingResetsEveryKeyOnceAndLeavesNothingBehind) {
  SimKeyboardWorld w;
  w.defaults.keyRemap().set(kOn);
  w.start();
  HidRemap& remap = w.pipeline().hidRemap();
  EXPECT_TRUE(remap.contains(57));
  remap.clearMapping();
  // A key is reset by mapping it to itself. That entry goes to the keyboards only; the program's
  // own mapping ends up empty.
  EXPECT_EQ(w.machine.keyboardServices().writes().back(), entries({{57, 57}}));
  EXPECT_TRUE(remap.mapping().empty());
  EXPECT_FALSE(remap.contains(57));
  // A remap of a key already mapped resets it first, then writes the new entry.
  remap.remapKey(57, 227);
  remap.remapKey(57, 41);
  const auto& writes = w.machine.keyboardServices().writes();
  // Guards the index size() − 2 below, which would wrap around on a shorter list.
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[writes.size() - 2], entries({{57, 57}}));
  EXPECT_EQ(writes.back(), entries({{57, 41}}));
  EXPECT_EQ(remap.mapping(), entries({{57, 41}}));
  EXPECT_EQ(w.machine.keyboardServices().effectiveUsage(w.machine.keyboardService(0), 57), 41u);
}

TEST(HidRemap, KeepsOtherToolsEntriesOnceAheadOfItsOwn) {
  SimKeyboardWorld w;
  auto& services = w.machine.keyboardServices();
  const auto second = w.machine.connectKeyboard(1133, 1, 2);
  // Both keyboards carry 41 -> 57, which must appear once in the merged list. The mappings have to
  // be in place before the start, when they are read.
  services.setMapping(w.machine.keyboardService(0), entries({{41, 57}, {57, 42}}));
  services.setMapping(w.machine.keyboardService(second), entries({{41, 57}}));
  w.defaults.keepExistingIohid().set(kOn);
  w.defaults.keyRemap().set(kOn);
  w.start();
  // 57 -> 42 gives way to the program's own entry for 57.
  EXPECT_EQ(services.writes().back(), entries({{41, 57}, {57, 227}}));
  // By now the keyboards also hold the program's own 57 -> 227, so repeated runs read it back and
  // must not add it again.
  w.pipeline().hidRemap().remap();
  w.pipeline().hidRemap().remap();
  EXPECT_EQ(services.writes().back(), entries({{41, 57}, {57, 227}}));
}

TEST(HidRemap, WriteFailuresAndOddServicesAreSkipped) {
  SimKeyboardWorld w;
  auto& services = w.machine.keyboardServices();
  const auto second = w.machine.connectKeyboard(1133, 1, 2);
  services.setFailsToWrite(w.machine.keyboardService(0), true);
  const auto mouse = services.addService(false);
  services.setMalformedMapping(w.machine.keyboardService(second));
  w.defaults.keepExistingIohid().set(kOn);
  w.defaults.keyRemap().set(kOn);
  // Capturing begins before the start so that the messages of the first mapping are included.
  const auto& log = w.captureLog();
  w.start();
  // The failed write to the first keyboard does not stop the loop, and an unreadable old mapping
  // does not prevent a new one from being written.
  EXPECT_EQ(services.mapping(w.machine.keyboardService(second)), entries({{57, 227}}));
  EXPECT_EQ(services.mapping(mouse), std::nullopt);
  EXPECT_NE(std::find(log.begin(), log.end(), "INFO Unable to set keyboard mapping"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "INFO Key mapping: 57->227"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "INFO Remap caps lock to 227"), log.end());

  // When the services cannot be listed, the result is an empty mapping rather than an error.
  services.setListFails(true);
  EXPECT_TRUE(w.pipeline().hidRemap().readExistingMapping().empty());
}

TEST(KeyboardListener, NewKeyboardsGetTheMappingAfterTheyConnect) {
  SimKeyboardWorld w;
  w.defaults.keyRemap().set(kOn);
  w.defaults.keyboardConnectionDelay().set(2);
  const auto& log = w.captureLog();
  w.start();
  // Moves past the delay of 2, so that a write still pending from the start falls before the count
  // taken below.
  w.runtime.advance(Duration(3));
  auto& listener = w.pipeline().hidRemap().keyboardListener();
  EXPECT_EQ(listener.keyboardDevices().size(), 1u);

  const auto writes = w.machine.keyboardServices().writes().size();
  // Vendor, product and location together identify a keyboard. The second connection repeats all
  // three, so it is neither tracked nor logged again.
  w.machine.connectKeyboard(1133, 49948, 7);
  w.machine.connectKeyboard(1133, 49948, 7);  // the same keyboard again
  w.runtime.runUntilIdle();
  EXPECT_EQ(listener.keyboardDevices().size(), 2u);
  const auto detected = std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.find("Detected keyboard: KeyboardDevice(vendor: 1133") != std::string::npos;
  });
  EXPECT_EQ(detected, 1);
  // 1.9 is still short of the delay of 2, and the further 0.2 brings the total to 2.1, past it.
  w.runtime.advance(Duration(1.9));
  EXPECT_EQ(w.machine.keyboardServices().writes().size(), writes);
  w.runtime.advance(Duration(0.2));
  EXPECT_GT(w.machine.keyboardServices().writes().size(), writes);
  EXPECT_EQ(w.machine.keyboardServices().mapping(w.machine.keyboardService(2)), entries({{57, 227}}));

  // Keyboards 1 and 2 share one identity, so disconnecting number 2 removes the single entry kept
  // for them.
  w.machine.disconnectKeyboard(2);
  w.runtime.runUntilIdle();
  EXPECT_EQ(listener.keyboardDevices().size(), 1u);
}

// All three properties must be present and numeric: the first device lacks a location, the second
// has text as its vendor.
TEST(KeyboardListener, DevicesWithoutTheirIdentityAreNotTracked) {
  EXPECT_FALSE(KeyboardListener::identify(HidDevice({{"VendorID", std::int64_t{1}},
                                                     {"ProductID", std::int64_t{2}}})));
  EXPECT_FALSE(KeyboardListener::identify(HidDevice({{"VendorID", std::string("x")},
                                                     {"ProductID", std::int64_t{2}},
                                                     {"LocationID", std::uint64_t{3}}})));
  EXPECT_EQ(KeyboardListener::identify(HidDevice({{"VendorID", std::int64_t{1}},
                                                  {"ProductID", std::int64_t{2}},
                                                  {"LocationID", std::uint64_t{3}}})),
            (KeyboardDevice{1, 2, 3}));
}

// Hyper without a chosen key sits on Caps Lock, and seek is put there with 57; Meh is on 230. A
// release changes only the named owner's setting, and only if that owner uses Caps Lock.
TEST(KeyRemap, ReleasingCapsLockSwitchesOffOnlyItsOwner) {
  SimKeyboardWorld w;
  Defaults& d = w.defaults;
  d.keyRemap().set(kOn);
  d.mehRemap().set(kOn);
  d.mehKeycode().set(230);
  d.seekRemapKeycode().set(57);
  d.capsLockRemapped().set(kOn);
  w.start();
  KeyRemap& remap = w.pipeline().keyRemap();
  remap.releaseCapsLock(KeyRemap::CapsLockOwner::meh);
  EXPECT_TRUE(d.mehRemap().isOn());  // Meh is not on Caps Lock
  remap.releaseCapsLock(KeyRemap::CapsLockOwner::hyper);
  EXPECT_EQ(d.keyRemap().value(), OptionalBool::userDisabled);
  remap.releaseCapsLock(KeyRemap::CapsLockOwner::seek);
  // Seek has no switch here that could be turned off, so releasing it sets its key to 0.
  EXPECT_EQ(d.seekRemapKeycode().value(), 0);
  remap.releaseCapsLock(KeyRemap::CapsLockOwner::capsLockRemap);
  EXPECT_EQ(d.capsLockRemapped().value(), OptionalBool::userDisabled);
}

}  // namespace
}  // namespace quintrel
