/*
 * Feeds evemu recordings to EvemuParser::parse and checks the device description and the events
 * that come out. Parsing gives either a recording or nothing plus an error text, so each test
 * passes a string for the error and prints or compares it. One recording is read from a file; the
 * others are short texts written in the tests, which cover touch devices, malformed lines and
 * loose formatting.
 */
#include "backends/linux/EvemuParser.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include "support/TestFiles.h"

namespace quintrel {
namespace {

TEST(EvemuParserTest, ReadsAKeyboardRecordingWithScanCodesAndAutorepeat) {
  const std::string text =
      testing::readFile(std::string(QUINTREL_LINUX_RECORDINGS) + "/usb-keyboard-typing.evemu");
  std::string error;
  const auto recording = EvemuParser::parse(text, error);
  // Stops here on failure, since the lines below dereference the result.
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->name, "Quintrel Test USB Keyboard");
  EXPECT_EQ(recording->bus, 0x3);
  EXPECT_EQ(recording->vendor, 0x04d9);
  EXPECT_EQ(recording->product, 0xa115);
  EXPECT_EQ(recording->version, 0x111);
  // The key mask spans twelve lines of the same type.
  EXPECT_TRUE(recording->hasCode(0, EV_KEY));
  // Codes are bit positions in the mask. KEY_A is 30, byte 3 bit 6, near the start;
  // KEY_SCREENSAVER is 581, byte 72 bit 5, and is found only if later lines of a type continue the
  // mask instead of starting it again.
  EXPECT_TRUE(recording->hasCode(EV_KEY, KEY_A));
  EXPECT_TRUE(recording->hasCode(EV_KEY, KEY_F24));
  EXPECT_TRUE(recording->hasCode(EV_KEY, KEY_SCREENSAVER));
  EXPECT_FALSE(recording->hasCode(EV_KEY, BTN_LEFT));
  EXPECT_TRUE(recording->hasCode(EV_MSC, MSC_SCAN));
  EXPECT_TRUE(recording->hasCode(EV_LED, LED_CAPSL));
  // at() throws for a missing LED, so this also shows that the recording states it, as off.
  EXPECT_EQ(recording->leds.at(LED_CAPSL), 0);

  // Autorepeats come without a scan code.
  ASSERT_EQ(recording->events.size(), 22u);
  // The scan code comes before its key: 0x700e1 is HID page 7, usage 0xe1, which is left Shift.
  EXPECT_EQ(recording->events[0], (EvemuEvent{0, 0, EV_MSC, MSC_SCAN, 0x700e1}));
  EXPECT_EQ(recording->events[1], (EvemuEvent{0, 0, EV_KEY, KEY_LEFTSHIFT, 1}));
  // Value 2 is an autorepeat, after 1 for down and 0 for up. The time is 1 s + 133000 µs = 1.133
  // s.
  EXPECT_EQ(recording->events[14], (EvemuEvent{1, 133000, EV_KEY, KEY_A, 2}));
  EXPECT_DOUBLE_EQ(recording->events[14].time(), 1.133);
}

// What touch devices add: properties, axes with and without resolution, switches.
TEST(EvemuParserTest, ReadsPropertiesAxesAndSwitches) {
  std::string error;
  // Ids, codes and mask bytes are hexadecimal, while axis ranges and event values are decimal and
  // may be negative.
  const auto recording = EvemuParser::parse(
      "N: Touchpad # with a hash\n"
      "I: 0018 06cb 7e7e 0100\n"
      "P: 05 00 00 00 00 00 00 00\n"
      "B: 03 03 00 00 00 00 80 60 02\n"
      "A: 00 0 1216 0 0 12\n"
      "A: 2f 0 4 0 0\n"
      "A: 39 -1 65535 0 0 0\n"
      "S: 00 1\n"
      "E: 0.000010 0003 0039 -001\n",
      error);
  ASSERT_TRUE(recording) << error;
  // In a name, # is part of the text and does not start a comment.
  EXPECT_EQ(recording->name, "Touchpad # with a hash");
  // 05 is binary 101: bit 0 is the pointer property and bit 2 the button pad. Bit 1, direct, is
  // clear.
  EXPECT_TRUE(recording->hasProperty(INPUT_PROP_POINTER));
  EXPECT_TRUE(recording->hasProperty(INPUT_PROP_BUTTONPAD));
  EXPECT_FALSE(recording->hasProperty(INPUT_PROP_DIRECT));
  // After the type, byte 5 is 80, which sets bit 5 * 8 + 7 = 47 (0x2f), the slot axis. Byte 7 is
  // 02, which sets bit 57 (0x39), the tracking id.
  EXPECT_TRUE(recording->hasCode(EV_ABS, ABS_MT_SLOT));
  EXPECT_TRUE(recording->hasCode(EV_ABS, ABS_MT_TRACKING_ID));
  EXPECT_EQ(recording->axes.at(ABS_X), (EvemuAxis{0, 1216, 0, 0, 12}));
  // This axis line ends after flat, so the resolution is 0.
  EXPECT_EQ(recording->axes.at(ABS_MT_SLOT), (EvemuAxis{0, 4, 0, 0, 0}));
  EXPECT_EQ(recording->axes.at(ABS_MT_TRACKING_ID).minimum, -1);
  EXPECT_EQ(recording->switches.at(SW_LID), 1);
  // The fraction 000010 is 10 µs, and the padded -001 reads as -1.
  EXPECT_EQ(recording->events.at(0), (EvemuEvent{0, 10, EV_ABS, ABS_MT_TRACKING_ID, -1}));
}

// Several rows sit just past a limit: axis 40 follows the last axis 3f, key code 0300 follows
// 02ff, and 16 LEDs fit in two bytes, so a third is too many. The time 0.-5 must fail although its
// fraction alone would read as a number.
TEST(EvemuParserTest, MalformedLinesNameTheLineAndTheProblem) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"N: k\nX: 1\n", "line 2: unknown line kind 'X'"},
      {"hello\n", "line 1: expected a line of the form \"X: ...\""},
      {"I: 0003 04d9\n", "line 1: I: needs bus, vendor, product and version"},
      {"I: 0003 04d9 zz 0111\n", "line 1: bad device id \"zz\""},
      {"B: 01 1ff\n", "line 1: bad code byte \"1ff\""},
      {"B: 0c 00\n", "line 1: unknown event type 0c"},
      {"B: 11 00 00 01\n", "line 1: too many code bytes"},
      {"A: 00 0 10\n", "line 1: A: needs code, minimum, maximum, fuzz, flat and an optional resolution"},
      {"A: 40 0 1 0 0 0\n", "line 1: bad axis \"40\""},
      {"L: 00\n", "line 1: bad LED state"},
      {"E: 1 0001 001e 1\n", "line 1: bad time \"1\" (expected seconds.microseconds)"},
      {"E: 0.-5 0001 001e 1\n", "line 1: bad time \"0.-5\" (expected seconds.microseconds)"},
      {"E: 0.000000 0020 0000 0\n", "line 1: bad event type \"0020\""},
      {"E: 0.000000 0001 0300 1\n", "line 1: bad event code \"0300\" for type 0001"},
      {"E: 0.000000 0001 001e one\n", "line 1: bad event value \"one\""},
      {"E: 0.5 0001 001e 1\nE: 0.4 0001 001e 0\n", "line 2: time goes backwards"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(EvemuParser::parse(c.text, error)) << c.text;
    // The whole message is compared, so a change of wording in the parser has to be made here too.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(EvemuParserTest, ShortTimesAndWindowsLineEndsAreRead) {
  std::string error;
  // The second line holds only a carriage return and counts as blank. The fraction is padded on
  // the right: 2.5 is 2 s and 500000 µs, not 5 µs.
  const auto recording = EvemuParser::parse("# comment\r\n\r\nE: 2.5 0001 001e 1 # KEY_A\r\n", error);
  ASSERT_TRUE(recording) << error;
  ASSERT_EQ(recording->events.size(), 1u);
  EXPECT_EQ(recording->events[0], (EvemuEvent{2, 500000, EV_KEY, KEY_A, 1}));
}

}  // namespace
}  // namespace quintrel
