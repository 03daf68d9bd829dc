/*
 * Checks which key events KeyPresser posts and what flags they carry, using a simulated poster
 * that records them. With the plain poster an event starts with flags 0, so a zero alone cannot
 * show whether the presser wrote it. A second poster that stamps a flag on new events tells the
 * two apart.
 */
#include <gtest/gtest.h>

#include "backends/sim/SimEventPoster.h"
#include "keyboard/KeyPresser.h"

namespace quintrel {
namespace {

struct PostedKey {
  EventType type;
  EventFlags flags;
  friend bool operator==(const PostedKey&, const PostedKey&) = default;
};

// Reduces the recorded events to type and flags, and checks on the way that each has the expected
// key and comes from the private source. EXPECT is used because the fatal ASSERT macros do not
// compile in a function that returns a value.
std::vector<PostedKey> posted(const SimEventPoster& poster, VirtualKeyCode keyCode) {
  std::vector<PostedKey> out;
  for (const auto& e : poster.posted()) {
    EXPECT_EQ(e.keyCode, keyCode);
    EXPECT_EQ(e.sourceId, SimEventPoster::kPrivateSourceId);
    out.push_back({e.type, e.flags});
  }
  return out;
}

TEST(KeyPresser, DirectionAndFlagRules) {
  constexpr auto down = EventType::keyDown;
  constexpr auto up = EventType::keyUp;
  struct Case {
    const char* name;
    EventFlags flags;
    bool noFlags;
    KeyDirection direction;
    bool forceFlags;
    std::vector<PostedKey> expected;
  };
  // The private source gives events no modifiers, so "left as created" reads as 0 here; the
  // flags-0-forced case is told apart by a source that does carry flags, below.
  const Case cases[] = {
      {"down only", 0, false, KeyDirection::down, false, {{down, 0}}},
      {"up only", 0, false, KeyDirection::up, false, {{up, 0}}},
      {"full press, flags on both", EventFlag::shift, false, KeyDirection::both, false,
       {{down, EventFlag::shift}, {up, EventFlag::shift}}},
      {"noFlags wins over flags", EventFlag::command, true, KeyDirection::both, false,
       {{down, 0}, {up, 0}}},
      {"noFlags wins over forceFlags", EventFlag::command, true, KeyDirection::down, true,
       {{down, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own poster, so expected lists the complete sequence and an extra event
    // fails too.
    SimEventPoster poster;
    KeyPresser(poster).press(KeyCode::c, c.flags, c.noFlags, c.direction, c.forceFlags);
    EXPECT_EQ(posted(poster, KeyCode::c), c.expected);
  }
}

// A source that stamps a flag on what it creates shows whether press() touched the flags.
class MarkingPoster : public SimEventPoster {
 public:
  InputEvent makeKeyboardEvent(VirtualKeyCode keyCode, bool keyDown) override {
    InputEvent event = SimEventPoster::makeKeyboardEvent(keyCode, keyDown);
    event.flags = EventFlag::numericPad;
    return event;
  }
};

TEST(KeyPresser, ZeroFlagsAreWrittenOnlyWhenForced) {
  MarkingPoster forced;
  KeyPresser(forced).press(KeyCode::a, 0, false, KeyDirection::both, true);
  // Both halves of the press lose the stamped numericPad flag.
  EXPECT_EQ(forced.posted().at(0).flags, 0u);
  EXPECT_EQ(forced.posted().at(1).flags, 0u);

  MarkingPoster unforced;
  KeyPresser(unforced).press(KeyCode::a, 0, false, KeyDirection::both, false);
  // Unforced, a zero means leave the flags alone, so the stamp survives.
  EXPECT_EQ(unforced.posted().at(0).flags, EventFlag::numericPad);
}

TEST(KeyPresser, KeyUpMayGoWithoutTheFlags) {
  SimEventPoster poster;
  KeyPresser(poster).pressKey(KeyCode::c, EventFlag::command, false, false);
  // The 0 on the key up means that Command was not written to it, since this poster's events start
  // at 0.
  EXPECT_EQ(posted(poster, KeyCode::c),
            (std::vector<PostedKey>{{EventType::keyDown, EventFlag::command},
                                    {EventType::keyUp, 0}}));
}

}  // namespace
}  // namespace quintrel
