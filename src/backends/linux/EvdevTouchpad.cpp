/*
 * Probes an evdev node, opens it as a touchpad and turns its event stream into contact frames for
 * registered callbacks. Opening checks capability bits first, then gathers identity and axis
 * ranges, and constructs the device only once the axes pass their check. From there read() pulls
 * events in batches and feeds them to the frame decoder, whose sink calls deliver() on the same
 * thread. The callback table and the started flag are shared between threads under one mutex; the
 * decoder, the buffer and the gone flag are not locked and belong to the reading thread.
 */
#include "backends/linux/EvdevTouchpad.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "touch/Device.h"

namespace quintrel {

namespace {

// A bit past the end of the mask counts as unset, so callers need no length check. Bit 53, for
// instance, is bit 5 of byte 6.
bool hasBit(const std::vector<unsigned char>& mask, unsigned bit) {
  return bit / 8 < mask.size() && (mask[bit / 8] >> (bit % 8)) & 1;
}

// The size rounds up to whole bytes. A failed ioctl gives an all-zero mask, so a failed query
// reads as "supports nothing".
std::vector<unsigned char> bits(DeviceIo& io, int fd, unsigned long request, std::size_t count) {
  std::vector<unsigned char> mask((count + 7) / 8, 0);
  if (io.ioctl(fd, request, mask.data()) < 0) mask.assign(mask.size(), 0);
  return mask;
}

std::vector<unsigned char> eventBits(DeviceIo& io, int fd, unsigned type, std::size_t count) {
  return bits(io, fd, EVIOCGBIT(type, (count + 7) / 8), count);
}

// One byte less than the zeroed buffer is requested, so the result stays terminated even when the
// kernel fills all it was offered.
std::string text(DeviceIo& io, int fd, unsigned long (*request)(std::size_t)) {
  char buffer[256] = {};
  if (io.ioctl(fd, request(sizeof buffer - 1), buffer) < 0) return {};
  return buffer;
}

// None means the axis is not advertised or its range could not be read; callers do not learn
// which.
std::optional<AbsAxis> axis(DeviceIo& io, int fd, const std::vector<unsigned char>& abs,
                            unsigned code) {
  if (!hasBit(abs, code)) return std::nullopt;
  input_absinfo info{};
  if (io.ioctl(fd, EVIOCGABS(code), &info) < 0) return std::nullopt;
  return AbsAxis{info.minimum, info.maximum, info.resolution};
}

// EVIOCGNAME and EVIOCGPHYS are macros, so they need these wrappers to be passed to text() as
// function pointers.
constexpr unsigned long nameRequest(std::size_t n) { return EVIOCGNAME(n); }
constexpr unsigned long physRequest(std::size_t n) { return EVIOCGPHYS(n); }

#ifndef INPUT_PROP_PRESSUREPAD
constexpr unsigned INPUT_PROP_PRESSUREPAD = 0x07;
#endif

}  // namespace

bool EvdevTouchpad::isTouchDevice(DeviceIo& io, int fd) {
  const auto abs = eventBits(io, fd, EV_ABS, ABS_CNT);
  if (!hasBit(abs, ABS_MT_SLOT) || !hasBit(abs, ABS_MT_POSITION_X) ||
      !hasBit(abs, ABS_MT_POSITION_Y)) {
    return false;
  }
  const auto props = bits(io, fd, EVIOCGPROP(INPUT_PROP_CNT / 8), INPUT_PROP_CNT);
  if (hasBit(props, INPUT_PROP_DIRECT)) return false;  // a touchscreen or tablet
  const auto keys = eventBits(io, fd, EV_KEY, KEY_CNT);
  const auto rel = eventBits(io, fd, EV_REL, REL_CNT);
  return hasBit(keys, BTN_TOOL_FINGER) || hasBit(rel, REL_X);
}

std::shared_ptr<EvdevTouchpad> EvdevTouchpad::open(DeviceIo& io, const std::string& path,
                                                   std::string& error) {
  const int fd = io.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot open: " + std::strerror(errno);
    return nullptr;
  }
  // Until the object is constructed nothing owns the descriptor, so each failure after the open
  // has to leave through here to close it.
  auto fail = [&](const std::string& problem) -> std::shared_ptr<EvdevTouchpad> {
    error = path + ": " + problem;
    io.close(fd);
    return nullptr;
  };
  if (!isTouchDevice(io, fd)) return fail("not a touchpad (no multitouch slots)");

  TouchDeviceIdentity identity;
  input_id id{};
  if (io.ioctl(fd, EVIOCGID, &id) == 0) {
    identity.bus = id.bustype;
    identity.vendor = id.vendor;
    identity.product = id.product;
  }
  identity.name = text(io, fd, nameRequest);
  identity.physicalPath = text(io, fd, physRequest);
  // Some nodes report no physical path; the node's own path stands in, so the identity still has a
  // place to go by.
  if (identity.physicalPath.empty()) identity.physicalPath = path;
  const auto props = bits(io, fd, EVIOCGPROP(INPUT_PROP_CNT / 8), INPUT_PROP_CNT);
  identity.pressurePad = hasBit(props, INPUT_PROP_PRESSUREPAD);

  const auto abs = eventBits(io, fd, EV_ABS, ABS_CNT);
  const auto keys = eventBits(io, fd, EV_KEY, KEY_CNT);
  TouchpadAxes axes;
  // The axis maximum is the highest slot index, so a maximum of 4 means 5 slots.
  if (auto slot = axis(io, fd, abs, ABS_MT_SLOT)) axes.slots = slot->maximum + 1;
  // An X or Y range that could not be read becomes a default AbsAxis and goes through the
  // problem() check below. The axes after these stay optional.
  axes.x = axis(io, fd, abs, ABS_MT_POSITION_X).value_or(AbsAxis{});
  axes.y = axis(io, fd, abs, ABS_MT_POSITION_Y).value_or(AbsAxis{});
  axes.pressure = axis(io, fd, abs, ABS_MT_PRESSURE);
  axes.touchMajor = axis(io, fd, abs, ABS_MT_TOUCH_MAJOR);
  axes.touchMinor = axis(io, fd, abs, ABS_MT_TOUCH_MINOR);
  axes.distance = axis(io, fd, abs, ABS_MT_DISTANCE);
  axes.hasTouchButton = hasBit(keys, BTN_TOUCH);
  if (const std::string problem = axes.problem(); !problem.empty()) return fail(problem);

  // Frame times on the monotonic clock, like the uptime the rest of the program reads; a
  // node that cannot switch keeps the wall clock, which only the differences are taken from.
  int clock = CLOCK_MONOTONIC;
  io.ioctl(fd, EVIOCSCLOCKID, &clock);
  return std::shared_ptr<EvdevTouchpad>(
      new EvdevTouchpad(io, fd, path, std::move(identity), axes));
}

// Members initialise in declaration order: kind_ and deviceId_ read the member identity_, because
// the parameter has been moved from by then. The sink captures this, which holds because the class
// can be neither copied nor moved.
EvdevTouchpad::EvdevTouchpad(DeviceIo& io, int fd, std::string path,
                             TouchDeviceIdentity identity, TouchpadAxes axes)
    : io_(io),
      fd_(fd),
      path_(std::move(path)),
      identity_(std::move(identity)),
      axes_(axes),
      kind_(identity_.kind()),
      deviceId_(Device::deviceIdFor(identity_.locationId(), kind_)),
      frames_(axes_, [this](std::span<const MTTouch> contacts, double timestamp) {
        deliver(contacts, timestamp);
      }) {}

// Closes through the same DeviceIo that opened the node, so that object must outlive this one.
EvdevTouchpad::~EvdevTouchpad() { io_.close(fd_); }

std::int32_t EvdevTouchpad::familyId() const {
  return isMouseKind(kind_) ? kMagicMouseFamilyId : 0;
}

std::optional<SensorSize> EvdevTouchpad::sensorSurfaceDimensions() const {
  return axes_.sensorSize();
}

std::uint64_t EvdevTouchpad::registerContactFrameCallback(ContactFrameCallback callback,
                                                          void* context) {
  std::lock_guard lock(mutex_);
  // Tokens count up from 1 and are not reused, so a stale token cannot remove a later
  // registration. The map orders by token, so callbacks run in the order they were registered.
  const std::uint64_t token = nextToken_++;
  callbacks_[token] = {std::move(callback), context};
  return token;
}

void EvdevTouchpad::unregisterContactFrameCallback(std::uint64_t token) {
  // Waits for a delivery in progress, so once this returns the callback is no longer running. An
  // unknown token is ignored.
  std::lock_guard lock(mutex_);
  callbacks_.erase(token);
}

std::int32_t EvdevTouchpad::start(std::int32_t) {
  std::lock_guard lock(mutex_);
  started_ = true;
  return 0;
}

void EvdevTouchpad::deliver(std::span<const MTTouch> contacts, double timestamp) {
  std::lock_guard lock(mutex_);
  // Frames decoded before start() are dropped here, yet the decoder still follows the contacts, so
  // its state is current when delivery begins.
  if (!started_) return;
  for (auto& [token, registration] : callbacks_) {
    registration.callback(this, contacts.data(), static_cast<std::int32_t>(contacts.size()),
                          timestamp, static_cast<std::int32_t>(frames_.frames()),
                          registration.context);
  }
}

EvdevTouchpad::ReadResult EvdevTouchpad::read() {
  if (gone_) return ReadResult::gone;
  for (;;) {
    const ssize_t n = io_.read(fd_, buffer_.data(), sizeof buffer_);
    if (n < 0) {
      // Nothing waiting, or interrupted by a signal: the device is still usable and the caller
      // tries again later. This can also follow batches already decoded in this same call.
      if (errno == EAGAIN || errno == EINTR) return ReadResult::wouldBlock;
      // ENODEV: unplugged. Whatever else: the node is of no more use either.
      gone_ = true;
      frames_.endAll(lastEventTime_);
      return ReadResult::gone;
    }
    const auto count = static_cast<std::size_t>(n) / sizeof(input_event);
    for (std::size_t i = 0; i < count; ++i) {
      const input_event& e = buffer_[i];
      // Kept for each event, on the clock chosen in open(): 12 s and 500000 us give 12.5.
      lastEventTime_ = static_cast<double>(e.input_event_sec) +
                       static_cast<double>(e.input_event_usec) * 1e-6;
      frames_.feed(e);
    }
    // A partly filled buffer means the queue was drained. A full one, 64 events, may have left
    // more behind, so the loop reads again.
    if (count < buffer_.size()) return ReadResult::ok;
  }
}

}  // namespace quintrel
