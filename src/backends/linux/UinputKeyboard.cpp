/*
 * Creates a virtual keyboard through uinput, types on it and reads back its Caps Lock lamp. create
 * declares the events and keys first, since the kernel accepts them only before the device exists.
 * key is where key events are written and down_ changes, so releaseAll and the destructor go
 * through it to keep both in step.
 */
#include "backends/linux/UinputKeyboard.h"

#include <fcntl.h>
#include <linux/uinput.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace quintrel {

std::unique_ptr<UinputKeyboard> UinputKeyboard::create(DeviceIo& io, const std::string& path,
                                                       std::string& error) {
  const int fd = io.open(path, O_RDWR | O_NONBLOCK);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  auto set = [&](unsigned long request, int value) {
    return io.ioctl(fd, request, reinterpret_cast<void*>(static_cast<std::intptr_t>(value))) == 0;
  };
  // No EV_REP: the kernel would repeat held keys on its own, on top of the keyboards' repeats
  // that pass through the pipeline, and the text console would see each repeat twice.
  bool ok = set(UI_SET_EVBIT, EV_KEY) && set(UI_SET_EVBIT, EV_SYN) && set(UI_SET_EVBIT, EV_LED) &&
            set(UI_SET_LEDBIT, LED_NUML) && set(UI_SET_LEDBIT, LED_CAPSL) &&
            set(UI_SET_LEDBIT, LED_SCROLLL);
  // Keys must be declared here to be typed later: the kernel drops events for undeclared codes.
  for (const auto& row : LinuxKeyTable::rows()) ok = ok && set(UI_SET_KEYBIT, row.code);
  ok = ok && set(UI_SET_KEYBIT, KEY_UNKNOWN);  // typed under a lone Super, see the machine
  uinput_setup setup{};
  // The zeroed setup and the limit of one less than the field keep the name terminated.
  std::strncpy(setup.name, kName, UINPUT_MAX_NAME_SIZE - 1);
  setup.id.bustype = BUS_VIRTUAL;
  setup.id.vendor = kVendor;
  setup.id.product = kProduct;
  setup.id.version = 1;
  ok = ok && io.ioctl(fd, UI_DEV_SETUP, &setup) == 0 && io.ioctl(fd, UI_DEV_CREATE, nullptr) == 0;
  if (!ok) {
    // The chain of && stops at the first failure, so errno is still that call's; it is read before
    // close can overwrite it.
    error = path + ": cannot make the virtual keyboard: " + std::strerror(errno);
    io.close(fd);
    return nullptr;
  }
  return std::unique_ptr<UinputKeyboard>(new UinputKeyboard(io, fd));
}

UinputKeyboard::~UinputKeyboard() {
  // Keys are let go while the device still exists and the descriptor is open.
  releaseAll();
  io_.ioctl(fd_, UI_DEV_DESTROY, nullptr);
  io_.close(fd_);
}

void UinputKeyboard::key(LinuxKeyCode code, bool down) {
  // down_ has KEY_MAX + 1 entries, so the range test must come before the lookup.
  if (code > KEY_MAX || (!down && !down_[code])) return;
  input_event events[2] = {};
  events[0].type = EV_KEY;
  events[0].code = code;
  // Down, down, up, up writes 1 (press), 2 (repeat), 0 (release) and then nothing.
  events[0].value = down ? (down_[code] ? 2 : 1) : 0;
  events[1].type = EV_SYN;
  events[1].code = SYN_REPORT;
  down_[code] = down;
  (void)io_.write(fd_, events, sizeof events);
}

bool UinputKeyboard::isDown(LinuxKeyCode code) const { return code <= KEY_MAX && down_[code]; }

bool UinputKeyboard::anyDown() const {
  return std::find(down_.begin(), down_.end(), true) != down_.end();
}

void UinputKeyboard::releaseAll(std::span<const LinuxKeyCode> keep) {
  for (std::size_t code = 0; code < down_.size(); ++code) {
    if (down_[code] && std::find(keep.begin(), keep.end(), code) == keep.end()) {
      key(static_cast<LinuxKeyCode>(code), false);
    }
  }
}

std::optional<bool> UinputKeyboard::readCapsLockLed() {
  std::optional<bool> caps;
  input_event events[16];
  // Empties the queue and keeps the latest lamp value. The descriptor was opened non-blocking, so
  // read fails once nothing waits and ends the loop instead of hanging.
  for (;;) {
    const ssize_t n = io_.read(fd_, events, sizeof events);
    if (n <= 0) break;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n) / sizeof(input_event); ++i) {
      if (events[i].type == EV_LED && events[i].code == LED_CAPSL) caps = events[i].value != 0;
    }
  }
  return caps;
}

}  // namespace quintrel
