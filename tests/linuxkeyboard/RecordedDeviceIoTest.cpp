/*
 * Checks that the in-memory device layer answers open, read, write and ioctl as the kernel's evdev
 * and uinput nodes do, since other tests use it in place of real hardware. Events pushed into a
 * recorded device come out through its descriptors, subject to grabs and the keymap. A uinput
 * descriptor works the other way: it is configured, created, then written to, and what it wrote
 * can be inspected. Failures are reported as -1 with errno set.
 */
#include "backends/linux/RecordedDeviceIo.h"

#include <fcntl.h>
#include <linux/uinput.h>

#include <gtest/gtest.h>

#include <cstring>

#include "backends/linux/EvemuParser.h"

namespace quintrel {
namespace {

EvemuRecording keyboard() {
  std::string error;
  auto recording = EvemuParser::parse(
      "N: Keyboard\nI: 0003 05ac 0250 0111\nB: 00 13 00 02\n"
      "B: 01 fe ff ff ff ff ff ff ff\nL: 01 1\n",
      error);
  EXPECT_TRUE(recording) << error;
  return *recording;
}

// Collects everything waiting on the descriptor, up to 16 events per read, and stops at the first
// read that returns nothing or fails. The tests open their descriptors non-blocking, so an empty
// queue ends the loop. The byte count is divided by the event size: a read of two events' worth of
// bytes appends two.
std::vector<input_event> drain(DeviceIo& io, int fd) {
  std::vector<input_event> out;
  input_event events[16];
  for (;;) {
    const ssize_t n = io.read(fd, events, sizeof events);
    if (n <= 0) break;
    out.insert(out.end(), events, events + n / static_cast<ssize_t>(sizeof(input_event)));
  }
  return out;
}

TEST(RecordedDeviceIoTest, DescribesTheDeviceThroughTheKernelsIoctls) {
  RecordedDeviceIo io;
  io.addDevice("/dev/input/event3", keyboard(), "usb-0000:00:14.0-2/input0");
  const int fd = io.open("/dev/input/event3", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  char name[32];
  // The length includes the terminating zero: eight letters and one more byte make 9.
  EXPECT_EQ(io.ioctl(fd, EVIOCGNAME(sizeof name), name), 9);
  EXPECT_STREQ(name, "Keyboard");
  char phys[64];
  io.ioctl(fd, EVIOCGPHYS(sizeof phys), phys);
  EXPECT_STREQ(phys, "usb-0000:00:14.0-2/input0");
  input_id id{};
  ASSERT_EQ(io.ioctl(fd, EVIOCGID, &id), 0);
  EXPECT_EQ(id.vendor, 0x05ac);
  unsigned char keys[KEY_CNT / 8] = {};
  io.ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys);
  // One bit per key code: KEY_A is 30, so it is bit 6 of byte 3.
  EXPECT_TRUE(keys[KEY_A / 8] & (1 << (KEY_A % 8)));
  unsigned char leds[2] = {};
  io.ioctl(fd, EVIOCGLED(sizeof leds), leds);
  EXPECT_EQ(leds[0], 1 << LED_CAPSL);
  EXPECT_EQ(io.open("/dev/input/event9", O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  io.close(fd);
}

TEST(RecordedDeviceIoTest, GrabKeymapHeldKeysAndUnplug) {
  RecordedDeviceIo io;
  io.addDevice("/dev/input/event3", keyboard(), "");
  const int grabber = io.open("/dev/input/event3", O_RDONLY | O_NONBLOCK);
  const int other = io.open("/dev/input/event3", O_RDONLY | O_NONBLOCK);
  ASSERT_EQ(io.ioctl(grabber, EVIOCGRAB, reinterpret_cast<void*>(1)), 0);
  // A grab is exclusive per descriptor, so even the same process is refused through a second one.
  EXPECT_EQ(io.ioctl(other, EVIOCGRAB, reinterpret_cast<void*>(1)), -1);
  EXPECT_EQ(errno, EBUSY);

  // Caps Lock's scancode now gives Escape.
  input_keymap_entry entry{};
  // The entry is looked up by its four-byte scancode, because the zeroed flags do not ask for a
  // lookup by index.
  entry.len = 4;
  const std::uint32_t capsScancode = 0x70039;
  std::memcpy(entry.scancode, &capsScancode, 4);
  ASSERT_EQ(io.ioctl(grabber, EVIOCGKEYCODE_V2, &entry), 0);
  EXPECT_EQ(entry.keycode, KEY_CAPSLOCK);
  // The scancode stays in the entry from the query, so only the key code has to change before it
  // is written back.
  entry.keycode = KEY_ESC;
  ASSERT_EQ(io.ioctl(grabber, EVIOCSKEYCODE_V2, &entry), 0);

  io.pushKey("/dev/input/event3", KEY_CAPSLOCK, true);
  const auto events = drain(io, grabber);
  ASSERT_EQ(events.size(), 2u);
  // The push named Caps Lock, but the reader gets what the changed keymap makes of that key.
  EXPECT_EQ(events[0].code, KEY_ESC);
  EXPECT_TRUE(drain(io, other).empty());
  unsigned char held[KEY_CNT / 8] = {};
  // The grab withholds events, not state: the other descriptor can still ask which keys are held,
  // and sees the mapped code.
  io.ioctl(other, EVIOCGKEY(sizeof held), held);
  EXPECT_TRUE(held[KEY_ESC / 8] & (1 << (KEY_ESC % 8)));

  io.setKeymapFixed("/dev/input/event3", true);
  EXPECT_EQ(io.ioctl(grabber, EVIOCSKEYCODE_V2, &entry), -1);

  io.removeDevice("/dev/input/event3");
  input_event event;
  // The descriptor outlives its device. Reading it now fails with ENODEV, which tells an unplugged
  // device from one with nothing to read.
  EXPECT_EQ(io.read(grabber, &event, sizeof event), -1);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_FALSE(io.pushKey("/dev/input/event3", KEY_A, true));
  EXPECT_TRUE(io.nodes().empty());
  io.close(grabber);
  io.close(other);
}

TEST(RecordedDeviceIoTest, UinputDeviceRecordsWritesAndHearsItsLeds) {
  RecordedDeviceIo io;
  double now = 1.5;
  // The clock reads the local variable on each call, and its 1.5 is the time found on the recorded
  // write below.
  io.setClock([&] { return now; });
  const int fd = io.open(RecordedDeviceIo::kUinputPath, O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  io.ioctl(fd, UI_SET_EVBIT, reinterpret_cast<void*>(EV_KEY));
  io.ioctl(fd, UI_SET_KEYBIT, reinterpret_cast<void*>(KEY_A));
  uinput_setup setup{};
  std::strcpy(setup.name, "virtual");
  io.ioctl(fd, UI_DEV_SETUP, &setup);
  input_event early{};
  // Writing is refused until UI_DEV_CREATE has made the device.
  EXPECT_EQ(io.write(fd, &early, sizeof early), -1);
  ASSERT_EQ(io.ioctl(fd, UI_DEV_CREATE, nullptr), 0);
  char sysname[16];
  io.ioctl(fd, UI_GET_SYSNAME(sizeof sysname), sysname);
  EXPECT_STREQ(sysname, "input100");

  input_event key{};
  key.type = EV_KEY;
  key.code = KEY_A;
  key.value = 1;
  ASSERT_EQ(io.write(fd, &key, sizeof key), static_cast<ssize_t>(sizeof key));
  auto made = io.virtualDevices();
  ASSERT_EQ(made.size(), 1u);
  // The event node carries the same number as the sysname, input100, so the node can be found from
  // what the ioctl returned.
  EXPECT_EQ(made[0].node, "/dev/input/event100");
  ASSERT_EQ(made[0].written.size(), 1u);
  EXPECT_EQ(made[0].written[0].time, 1.5);
  EXPECT_EQ(io.nameOf("/dev/input/event100"), "virtual");

  // A consumer turning the Caps Lock lamp on reaches the maker.
  const int consumer = io.open("/dev/input/event100", O_RDWR | O_NONBLOCK);
  input_event led{};
  led.type = EV_LED;
  led.code = LED_CAPSL;
  led.value = 1;
  io.write(consumer, &led, sizeof led);
  // Read from the maker's own uinput descriptor, not from the consumer's.
  const auto heard = drain(io, fd);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, EV_LED);
  io.close(consumer);
  io.close(fd);
  // Closing the uinput descriptor destroys the device: its node is gone, but its record stays for
  // tests to inspect.
  EXPECT_TRUE(io.virtualDevices()[0].destroyed);
  EXPECT_TRUE(io.nodes().empty());
}

}  // namespace
}  // namespace quintrel
