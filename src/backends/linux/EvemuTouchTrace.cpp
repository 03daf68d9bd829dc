/*
 * Plays recorded evdev events through an EvdevTouchpad and writes the contact frames it reports as
 * text. The recording is put behind a made-up device node, the touchpad is opened on it, and its
 * identity, kind and size make the header. The events then go in one by one with a clock that
 * follows their times, while the frame callback appends to the same text stream. The text is taken
 * from the stream after the last read, so late frames are in it too.
 */
#include "backends/linux/EvemuTouchTrace.h"

#include <cstdio>
#include <sstream>

#include "backends/linux/EvdevTouchpad.h"
#include "backends/linux/RecordedDeviceIo.h"

namespace quintrel {

namespace {

constexpr const char* kNode = "/dev/input/event0";
constexpr const char* kStageNames[] = {"none",     "start-in-range", "hover-in-range",
                                       "make-touch", "touching",     "break-touch",
                                       "linger-in-range", "out-of-range"};

// Four decimals, without trailing zeros.
std::string number(double value) {
  // Trims the fixed format: 0.25 goes from "0.2500" to "0.25", 3 from "3.0000" through "3." to
  // "3", and -0.00001 from "-0.0000" to "-0", which is written "0".
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string frameLine(std::span<const MTTouch> contacts) {
  std::string line = "frame";
  for (const MTTouch& c : contacts) {
    line += " contact id=" + std::to_string(c.pathIndex);
    line += " stage=";
    line += c.stage < 8 ? kStageNames[c.stage] : std::to_string(c.stage).c_str();
    line += " x=" + number(c.normalizedVector.position.x);
    line += " y=" + number(c.normalizedVector.position.y);
    if (c.normalizedVector.velocity.x != 0) line += " vx=" + number(c.normalizedVector.velocity.x);
    if (c.normalizedVector.velocity.y != 0) line += " vy=" + number(c.normalizedVector.velocity.y);
    line += " z=" + number(c.zTotal);
    line += " major=" + number(c.majorAxis) + " minor=" + number(c.minorAxis);
  }
  return line;
}

}  // namespace

std::optional<std::string> EvemuTouchTrace::fromRecording(const EvemuRecording& recording,
                                                          std::string& error) {
  RecordedDeviceIo io;
  double now = 0;
  // The clock reads `now` by reference, so moving `now` in the event loop is enough to move the
  // device's time.
  io.setClock([&now] { return now; });
  io.addDevice(kNode, recording, "");
  auto touchpad = EvdevTouchpad::open(io, kNode, error);
  if (!touchpad) {
    error = error.substr(error.find(": ") + 2);  // the node is made up; the file is what counts
    return std::nullopt;
  }

  const TouchDeviceIdentity& who = touchpad->identity();
  const SensorSize size = touchpad->axes().sensorSize();
  std::ostringstream trace;
  char header[160];
  std::snprintf(header, sizeof header, "# %s: bus 0x%x, vendor 0x%04x, product 0x%04x\n",
                who.name.c_str(), who.bus, who.vendor, who.product);
  trace << header << "set usePrivateFramework true\n"
        << "device " << deviceTypeName(touchpad->kind()) << ' ' << size.width << 'x'
        << size.height << "\n"
        << "wait 1\n";  // registration takes a second

  std::optional<double> lastFrame;
  touchpad->registerContactFrameCallback(
      [&](MultitouchDevice*, const MTTouch* contacts, std::int32_t count, double timestamp,
          std::int32_t, void*) {
        // The first frame gets no wait, nor does one that is not later than the frame before.
        // Frames at 10 and 10.25 seconds give "wait 0.25".
        if (lastFrame && timestamp > *lastFrame) trace << "wait " << number(timestamp - *lastFrame) << '\n';
        lastFrame = timestamp;
        trace << frameLine({contacts, static_cast<std::size_t>(count)}) << '\n';
      },
      nullptr);
  touchpad->start(0);

  for (const EvemuEvent& e : recording.events) {
    now = e.time();
    io.push(kNode, e.type, e.code, e.value);
    // Reading waits for the EV_SYN that closes a report, so the events of one report are queued
    // together before they are decoded.
    if (e.type == EV_SYN) touchpad->read();
  }
  touchpad->read();
  if (touchpad->activeContacts() > 0) {
    trace << "# the recording stops with fingers down: the device is unplugged\n";
    io.removeDevice(kNode);
    touchpad->read();
  }
  return trace.str();
}

}  // namespace quintrel
