/*
 * Makes virtual input devices through uinput, reads event nodes back, and runs the daemon under
 * test with a temporary settings file. A source device declares its capabilities, is created, and
 * then looks up its event node; after that, events written to its uinput descriptor come out at
 * the node for a NodeReader or the daemon. Waiting is done by polling against steady-clock
 * deadlines, since node arrival and grabs are not announced here. Open a reader before sending
 * keys: an evdev client receives just what happens after its open.
 */
#include "VmDevices.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace quintrel::vm {
namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as a wait without end.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Readers are not handed the event until a SYN_REPORT follows, so callers finish each group of
// changes with one.
void writeEvent(int fd, int type, int code, int value) {
  input_event event{};
  event.type = static_cast<__u16>(type);
  event.code = static_cast<__u16>(code);
  event.value = value;
  [[maybe_unused]] const auto written = ::write(fd, &event, sizeof event);
}

// The event node of the uinput device made on `fd`, once it appears (shortly after the device).
std::string eventNodeOf(int fd) {
  char sysname[64] = {};
  // The kernel has a name to give once UI_DEV_CREATE has succeeded, so the constructors come here
  // last.
  if (::ioctl(fd, UI_GET_SYSNAME(sizeof sysname), sysname) < 0) return "";
  const auto dir = std::filesystem::path("/sys/devices/virtual/input") / sysname;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string file = entry.path().filename();
      // The sysfs entry can appear before the device node, and callers are going to open the node.
      if (file.rfind("event", 0) == 0 && std::filesystem::exists("/dev/input/" + file)) {
        return "/dev/input/" + file;
      }
    }
    ::usleep(10000);  // devtmpfs has no event to wait on here
  }
  return "";
}

// Has to run before UI_DEV_CREATE, which fixes the axes. Resolution is in units per millimetre for
// position axes: at 32, a span of 3200 units is 100 mm.
void setAxis(int fd, int code, int minimum, int maximum, int resolution) {
  ::ioctl(fd, UI_SET_ABSBIT, code);
  uinput_abs_setup abs{};
  abs.code = static_cast<__u16>(code);
  abs.absinfo.minimum = minimum;
  abs.absinfo.maximum = maximum;
  abs.absinfo.resolution = resolution;
  ::ioctl(fd, UI_ABS_SETUP, &abs);
}

}  // namespace

SourceKeyboard::SourceKeyboard(const std::string& name) {
  fd_ = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  ::ioctl(fd_, UI_SET_EVBIT, EV_KEY);
  ::ioctl(fd_, UI_SET_EVBIT, EV_LED);
  ::ioctl(fd_, UI_SET_EVBIT, EV_MSC);
  ::ioctl(fd_, UI_SET_MSCBIT, MSC_SCAN);
  // The kernel drops key codes that were not declared. EV_REP is left out as well, so it generates
  // no repeats for a held key and repeat() supplies them.
  for (int code = KEY_ESC; code <= KEY_MICMUTE; ++code) ::ioctl(fd_, UI_SET_KEYBIT, code);
  for (int led : {LED_NUML, LED_CAPSL, LED_SCROLLL}) ::ioctl(fd_, UI_SET_LEDBIT, led);
  uinput_setup setup{};
  // In decimal the vendor is 1241 and the product 41237, the numbers the Caps Lock test waits for
  // in the daemon's log.
  setup.id = {BUS_USB, 0x04d9, 0xa115, 0x0111};
  // The structure starts zeroed and its last byte is never written, so a long name is cut but
  // still terminated.
  std::strncpy(setup.name, name.c_str(), sizeof setup.name - 1);
  if (::ioctl(fd_, UI_DEV_SETUP, &setup) < 0 || ::ioctl(fd_, UI_DEV_CREATE) < 0) return;
  node_ = eventNodeOf(fd_);
}

SourceKeyboard::~SourceKeyboard() {
  // Closing the uinput descriptor also removes a device that still exists, so readers see an
  // unplug.
  if (fd_ >= 0) ::close(fd_);
}

void SourceKeyboard::key(int code, bool down) {
  writeEvent(fd_, EV_KEY, code, down ? 1 : 0);
  writeEvent(fd_, EV_SYN, SYN_REPORT, 0);
}

// Value 2 is evdev's autorepeat, neither a press nor a release.
void SourceKeyboard::repeat(int code) {
  writeEvent(fd_, EV_KEY, code, 2);
  writeEvent(fd_, EV_SYN, SYN_REPORT, 0);
}

void SourceKeyboard::destroy() {
  ::ioctl(fd_, UI_DEV_DESTROY);
  ::close(fd_);
  // Keeps the destructor from closing a descriptor number that may by then belong to something
  // else.
  fd_ = -1;
}

SourceTouchpad::SourceTouchpad() {
  fd_ = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  ::ioctl(fd_, UI_SET_EVBIT, EV_KEY);
  ::ioctl(fd_, UI_SET_EVBIT, EV_ABS);
  for (int key : {BTN_LEFT, BTN_TOUCH, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP}) {
    ::ioctl(fd_, UI_SET_KEYBIT, key);
  }
  ::ioctl(fd_, UI_SET_PROPBIT, INPUT_PROP_POINTER);
  ::ioctl(fd_, UI_SET_PROPBIT, INPUT_PROP_BUTTONPAD);
  // Slots 0 to 4 allow five contacts at once.
  setAxis(fd_, ABS_MT_SLOT, 0, 4, 0);
  setAxis(fd_, ABS_MT_TRACKING_ID, 0, 65535, 0);
  setAxis(fd_, ABS_MT_POSITION_X, 0, kWidth, 32);
  setAxis(fd_, ABS_MT_POSITION_Y, 0, kHeight, 32);
  setAxis(fd_, ABS_MT_PRESSURE, 0, 255, 0);
  setAxis(fd_, ABS_X, 0, kWidth, 32);
  setAxis(fd_, ABS_Y, 0, kHeight, 32);
  uinput_setup setup{};
  // The I2C bus is what makes this pad count as a built-in trackpad.
  setup.id = {BUS_I2C, 0x04f3, 0x3150, 1};
  std::strcpy(setup.name, "Quintrel test clickpad");
  if (::ioctl(fd_, UI_DEV_SETUP, &setup) < 0 || ::ioctl(fd_, UI_DEV_CREATE) < 0) return;
  node_ = eventNodeOf(fd_);
}

SourceTouchpad::~SourceTouchpad() {
  if (fd_ >= 0) ::close(fd_);
}

void SourceTouchpad::send(int type, int code, int value) { writeEvent(fd_, type, code, value); }

// The descriptor stays open here; the destructor closes it.
void SourceTouchpad::destroy() { ::ioctl(fd_, UI_DEV_DESTROY); }

NodeReader::NodeReader(const std::string& node) {
  fd_ = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

NodeReader::~NodeReader() {
  if (fd_ >= 0) ::close(fd_);
}

// Appends key events to what the caller already has and returns true once the condition has held.
// It is tested after each appended key, so it never sees an empty list, and a condition that is
// already true still needs one more key. False means a timeout or a vanished device; keys read
// until then stay in the list.
bool NodeReader::readKeysUntil(
    std::vector<input_event>& events, int timeoutMs,
    const std::function<bool(const std::vector<input_event>&)>& until) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, remainingMs(deadline)) <= 0) return false;
    input_event buffer[64];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;  // gone
    // The rest of the batch is kept even after a match, because those events have left the
    // kernel's buffer. If J's press and a modifier's release arrive in one read, the caller gets
    // both.
    bool reached = false;
    for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof(input_event)); ++i) {
      if (buffer[i].type != EV_KEY) continue;
      events.push_back(buffer[i]);
      if (until(events)) reached = true;
    }
    if (reached) return true;
  }
}

std::vector<input_event> NodeReader::keysWithin(int windowMs) {
  std::vector<input_event> events;
  // The condition never holds, so this lasts the whole window unless the device goes away first.
  readKeysUntil(events, windowMs, [](const auto&) { return false; });
  return events;
}

bool grabbedByOther(const std::string& node) {
  const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Probes by trying to take the grab: EBUSY means another client holds it. A grab won here is
  // given back at once, since it would cut off other readers.
  const bool busy = ::ioctl(fd, EVIOCGRAB, 1) < 0 && errno == EBUSY;
  if (!busy) ::ioctl(fd, EVIOCGRAB, 0);
  ::close(fd);
  return busy;
}

std::optional<std::string> nodeNamed(const std::string& name, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Scans at least once, even with a timeout of 0.
  do {
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/input")) {
      const std::string file = entry.path().filename();
      if (file.rfind("event", 0) != 0) continue;
      std::ifstream in(entry.path() / "device" / "name");
      std::string line;
      std::getline(in, line);
      if (line == name && std::filesystem::exists("/dev/input/" + file)) return "/dev/input/" + file;
    }
    ::usleep(10000);  // the node's arrival is not announced to this process
  } while (Clock::now() < deadline);
  return std::nullopt;
}

DaemonProcess::DaemonProcess(const std::string& program, const std::string& settingsJson,
                             std::optional<uid_t> runAs) {
  char path[] = "/tmp/settings-XXXXXX";
  const int file = ::mkstemp(path);
  if (file >= 0) {
    [[maybe_unused]] const auto written = ::write(file, settingsJson.data(), settingsJson.size());
    // mkstemp makes the file readable by its owner alone, so a daemon run as another user could
    // not open it otherwise.
    if (runAs) ::fchown(file, *runAs, *runAs);
    ::close(file);
    settingsPath_ = path;
  }
  process_ = std::make_unique<testing::ChildProcess>(
      std::vector<std::string>{program, "--settings", settingsPath_, "--verbose"},
      testing::ChildProcess::Options{{}, runAs});
}

DaemonProcess::~DaemonProcess() {
  // The child object goes first, so the settings file outlives it.
  process_.reset();
  if (!settingsPath_.empty()) ::unlink(settingsPath_.c_str());
}

// The last value seen for a code decides, and a repeat counts as down: 36:1 36:2 gives 36, and a
// following 36:0 gives nothing. Codes come back in ascending order from the map.
std::vector<int> keysDown(const std::vector<input_event>& events) {
  std::map<int, int> state;
  for (const auto& e : events) {
    if (e.type == EV_KEY) state[e.code] = e.value;
  }
  std::vector<int> down;
  for (const auto& [code, value] : state) {
    if (value != 0) down.push_back(code);
  }
  return down;
}

}  // namespace quintrel::vm
