/*
 * Imitates the kernel's evdev and uinput interfaces in memory, with a real pipe behind each open
 * file. Events pushed to a device, or written to a uinput file, go through deliver() into the
 * pipes of that node's readers, and read() takes them out again. ioctl() answers from the recorded
 * description and changes the same device state that delivery consults, such as the grab and the
 * keymap. One mutex guards all of it, but it is released before a read that may block and before
 * the write observer is called. A uinput file must create its device before it can write events.
 */
#include "backends/linux/RecordedDeviceIo.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "backends/linux/LinuxKeyTable.h"

namespace quintrel {

// A node's state. An unplugged device stays in the list with `present` false, so its path can be
// added again and lookups find the present one.
struct RecordedDeviceIo::Device {
  std::string path;
  EvemuRecording description;
  std::string physicalPath;
  bool present = true;
  bool keymapFixed = false;
  // Descriptor of the open file that holds the grab, or -1 for none.
  int grabber = -1;
  int uinputFd = -1;  // for a virtual device: the uinput file that made it
  // Index order: (scancode, keycode).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keymap;
  // Stays as first filled while `keymap` changes, so push() can go from the recorded key code to
  // its scancode and from there to the current key code.
  std::map<std::uint32_t, std::uint32_t> scancodeOfKey;  // as the device came
  std::vector<std::uint8_t> keyState = std::vector<std::uint8_t>(KEY_CNT / 8);
  // The extra byte leaves room should the count not divide by 8; setBit() ignores bits past the
  // end.
  std::vector<std::uint8_t> ledState = std::vector<std::uint8_t>(LED_CNT / 8 + 1);
};

// One pipe per open file. `readFd` is the descriptor the caller gets and also the key in `files_`;
// `writeFd` becomes -1 once the device is unplugged.
struct RecordedDeviceIo::OpenFile {
  int readFd = -1;
  int writeFd = -1;
  std::string path;
  bool uinput = false;
  // Position in `virtual_`, which never shrinks, so it stays valid after the device is destroyed.
  // It is not reset either.
  int virtualIndex = -1;  // uinput: the device it made
  std::string setupName;
  input_id setupId{};
  std::set<int> eventTypes;
  std::set<int> keys;
  std::set<int> leds;
};

namespace {

// Bits run from the lowest of each byte: bit 30 is byte 3, mask 0x40. A bit beyond the mask is
// ignored, so a mask must be sized before it is filled.
void setBit(std::vector<std::uint8_t>& mask, std::size_t bit, bool on) {
  if (bit / 8 >= mask.size()) return;
  if (on) {
    mask[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  } else {
    mask[bit / 8] &= static_cast<std::uint8_t>(~(1u << (bit % 8)));
  }
}

// Answers a variable-length ioctl: clears the caller's whole buffer, copies what fits and returns
// the number of bytes copied. A string too long for the buffer is cut without a terminator.
int copyOut(void* argument, std::size_t size, const void* data, std::size_t length) {
  std::memset(argument, 0, size);
  const std::size_t n = std::min(size, length);
  if (n > 0) std::memcpy(argument, data, n);  // an empty table has no data pointer
  return static_cast<int>(n);
}

int fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

RecordedDeviceIo::RecordedDeviceIo() = default;

RecordedDeviceIo::~RecordedDeviceIo() {
  for (auto& [fd, file] : files_) {
    ::close(file->readFd);
    if (file->writeFd >= 0) ::close(file->writeFd);
  }
}

// Finds only devices still plugged in. The caller must hold the mutex, as for the other private
// helpers, since it is not recursive.
RecordedDeviceIo::Device* RecordedDeviceIo::deviceAt(const std::string& path) const {
  for (const auto& device : devices_) {
    if (device->present && device->path == path) return device.get();
  }
  return nullptr;
}

RecordedDeviceIo::OpenFile* RecordedDeviceIo::fileOf(int fd) const {
  auto it = files_.find(fd);
  return it == files_.end() ? nullptr : it->second.get();
}

void RecordedDeviceIo::addDevice(const std::string& path, const EvemuRecording& description,
                                 const std::string& physicalPath) {
  std::lock_guard lock(mutex_);
  auto device = std::make_unique<Device>();
  device->path = path;
  device->description = description;
  device->physicalPath = physicalPath;
  // Code 0 is KEY_RESERVED, which stands for no key, so it gets no keymap entry.
  for (unsigned code = 1; code < KEY_CNT; ++code) {
    if (!description.hasCode(EV_KEY, static_cast<std::uint16_t>(code))) continue;
    const auto hid = LinuxKeyTable::hidUsage(static_cast<LinuxKeyCode>(code));
    // The page goes in the upper 16 bits: page 7, usage 4 gives 0x70004. A key without a HID usage
    // still gets a distinct scancode from its own code.
    const std::uint32_t scancode =
        hid ? (hid->page << 16 | hid->usage) : 0x10000000u + code;  // vendor-defined otherwise
    device->keymap.emplace_back(scancode, code);
    device->scancodeOfKey[code] = scancode;
  }
  for (const auto& [led, value] : description.leds) setBit(device->ledState, led, value != 0);
  devices_.push_back(std::move(device));
}

void RecordedDeviceIo::removeDevice(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (Device* device = deviceAt(path)) unplug(*device);
}

// Closing the write ends lets readers drain what is already in their pipes before they meet the
// end. The files stay in `files_` until their owners close them.
void RecordedDeviceIo::unplug(Device& device) {
  device.present = false;
  device.grabber = -1;
  for (auto& [fd, file] : files_) {
    if (!file->uinput && file->path == device.path && file->writeFd >= 0) {
      ::close(file->writeFd);  // readers see the end, which read() turns into ENODEV
      file->writeFd = -1;
    }
  }
}

void RecordedDeviceIo::deliver(Device& device, const input_event& event) {
  for (auto& [fd, file] : files_) {
    if (file->uinput || file->path != device.path || file->writeFd < 0) continue;
    // With a grab in place, only the grabbing file gets the event; the others miss it for good.
    if (device.grabber >= 0 && device.grabber != fd) continue;
    // The write end is non-blocking, so a full pipe makes this fail at once instead of stalling
    // with the mutex held. An event is smaller than PIPE_BUF, so it goes in whole or not at all.
    if (::write(file->writeFd, &event, sizeof event) < 0) {
      // A reader that stopped reading loses events, as an overrun evdev buffer does.
    }
  }
}

bool RecordedDeviceIo::push(const std::string& path, std::uint16_t type, std::uint16_t code,
                            std::int32_t value) {
  std::lock_guard lock(mutex_);
  Device* device = deviceAt(path);
  if (!device) return false;
  input_event event{};
  const double now = clock_ ? clock_() : 0.0;
  event.input_event_sec = static_cast<long>(now);
  // The fraction becomes microseconds: a clock reading of 12.25 gives 12 seconds and 250000
  // microseconds.
  event.input_event_usec = static_cast<long>((now - static_cast<double>(event.input_event_sec)) * 1e6);
  event.type = type;
  event.code = code;
  event.value = value;
  if (type == EV_KEY) {
    // Two lookups apply the keymap. If Caps Lock (58) came with scancode 0x70039 and that scancode
    // now maps to 29, pushing 58 delivers 29, left Control. A code without a scancode passes
    // unchanged.
    auto scancode = device->scancodeOfKey.find(code);
    if (scancode != device->scancodeOfKey.end()) {
      for (const auto& [s, k] : device->keymap) {
        if (s == scancode->second) event.code = static_cast<std::uint16_t>(k);
      }
    }
    if (event.code == KEY_RESERVED) return true;  // mapped to nothing: the kernel drops it
    // Value 2 is autorepeat, which leaves the key as it was. The state is kept under the mapped
    // code, which is what EVIOCGKEY reports.
    if (value != 2) setBit(device->keyState, event.code, value != 0);
  }
  if (type == EV_LED) setBit(device->ledState, code, value != 0);
  deliver(*device, event);
  return true;
}

bool RecordedDeviceIo::pushKey(const std::string& path, std::uint16_t code, bool down) {
  // A key mapped to nothing still counts as pushed, so its SYN_REPORT goes out alone. If the
  // device is gone, the second push is skipped.
  return push(path, EV_KEY, code, down ? 1 : 0) && push(path, EV_SYN, SYN_REPORT, 0);
}

std::vector<std::string> RecordedDeviceIo::nodes() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& device : devices_) {
    if (device->present) out.push_back(device->path);
  }
  return out;
}

std::optional<std::string> RecordedDeviceIo::physicalPath(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const Device* device = deviceAt(path);
  if (!device) return std::nullopt;
  return device->physicalPath;
}

std::string RecordedDeviceIo::nameOf(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const Device* device = deviceAt(path);
  return device ? device->description.name : std::string();
}

void RecordedDeviceIo::setDenied(const std::string& path, bool denied) {
  std::lock_guard lock(mutex_);
  // The flag for all nodes is separate from the set of paths: clearing it leaves individually
  // denied paths denied.
  if (path.empty()) {
    allDenied_ = denied;
  } else if (denied) {
    denied_.insert(path);
  } else {
    denied_.erase(path);
  }
}

void RecordedDeviceIo::setKeymapFixed(const std::string& path, bool fixed) {
  std::lock_guard lock(mutex_);
  if (Device* device = deviceAt(path)) device->keymapFixed = fixed;
}

void RecordedDeviceIo::removeKeymap(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (Device* device = deviceAt(path)) {
    device->keymap.clear();
    device->scancodeOfKey.clear();
  }
}

bool RecordedDeviceIo::grabbed(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const Device* device = deviceAt(path);
  return device && device->grabber >= 0;
}

int RecordedDeviceIo::openCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  // Files of an unplugged device count until they are closed, because they are matched by path and
  // not by device.
  return static_cast<int>(std::count_if(files_.begin(), files_.end(), [&](const auto& entry) {
    return !entry.second->uinput && entry.second->path == path;
  }));
}

std::uint32_t RecordedDeviceIo::keycodeOf(const std::string& path, std::uint32_t scancode) const {
  std::lock_guard lock(mutex_);
  const Device* device = deviceAt(path);
  if (!device) return KEY_RESERVED;
  for (const auto& [s, k] : device->keymap) {
    if (s == scancode) return k;
  }
  return KEY_RESERVED;
}

void RecordedDeviceIo::setClock(std::function<double()> clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

void RecordedDeviceIo::setWriteObserver(
    std::function<void(const VirtualDevice&, const WrittenEvent&)> observer) {
  std::lock_guard lock(mutex_);
  writeObserver_ = std::move(observer);
}

std::vector<RecordedDeviceIo::VirtualDevice> RecordedDeviceIo::virtualDevices() const {
  std::lock_guard lock(mutex_);
  return virtual_;
}

bool RecordedDeviceIo::accessible(const std::string& path) {
  std::lock_guard lock(mutex_);
  // The uinput node has no Device entry, so it is accepted by its path.
  return !allDenied_ && !denied_.count(path) && (path == kUinputPath || deviceAt(path));
}

int RecordedDeviceIo::open(const std::string& path, int flags) {
  std::lock_guard lock(mutex_);
  const bool uinput = path == kUinputPath;
  // A missing node reports ENOENT even when access is denied.
  if (!uinput && !deviceAt(path)) return fail(ENOENT);
  if (allDenied_ || denied_.count(path)) return fail(EACCES);
  int ends[2];
  // A real descriptor is what makes poll() work. The write end is always non-blocking, while the
  // read end follows the caller's flags. If pipe2 fails, its errno is left for the caller.
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  if (flags & O_NONBLOCK) ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  auto file = std::make_unique<OpenFile>();
  file->readFd = ends[0];
  file->writeFd = ends[1];
  file->path = path;
  file->uinput = uinput;
  files_[ends[0]] = std::move(file);
  return ends[0];
}

int RecordedDeviceIo::close(int fd) {
  std::lock_guard lock(mutex_);
  auto it = files_.find(fd);
  if (it == files_.end()) return fail(EBADF);
  OpenFile& file = *it->second;
  // A grab ends with the file that held it. Left behind, it would block delivery to other readers,
  // and a later file given the same descriptor number would inherit it.
  for (auto& device : devices_) {
    if (device->grabber == fd) device->grabber = -1;
  }
  if (file.uinput && file.virtualIndex >= 0) {
    // Closing uinput destroys what it made.
    VirtualDevice& made = virtual_[static_cast<std::size_t>(file.virtualIndex)];
    made.destroyed = true;
    for (auto& device : devices_) {
      // The `present` test skips devices already destroyed, whose stored descriptor may equal a
      // newer file's.
      if (device->present && device->uinputFd == fd) unplug(*device);
    }
  }
  ::close(file.readFd);
  if (file.writeFd >= 0) ::close(file.writeFd);
  files_.erase(it);
  return 0;
}

ssize_t RecordedDeviceIo::read(int fd, void* buffer, std::size_t size) {
  {
    std::lock_guard lock(mutex_);
    // The lock covers only this check. Holding it through a blocking read would shut out the
    // push() that is to supply the data.
    if (!fileOf(fd)) return fail(EBADF);
  }
  const ssize_t n = ::read(fd, buffer, size);
  if (n == 0) return fail(ENODEV);  // the device went away
  return n;
}

// Handles two kinds of file. On uinput, events are recorded and delivered to readers of the
// virtual node; on a device node, only LED events take effect. Observer calls are collected under
// the lock and made after it is released, so the observer may call back into this object.
ssize_t RecordedDeviceIo::write(int fd, const void* buffer, std::size_t size) {
  std::vector<std::pair<VirtualDevice, WrittenEvent>> observed;
  std::function<void(const VirtualDevice&, const WrittenEvent&)> observer;
  {
    std::lock_guard lock(mutex_);
    OpenFile* file = fileOf(fd);
    if (!file) return fail(EBADF);
    // Only whole events are accepted.
    if (size % sizeof(input_event) != 0) return fail(EINVAL);
    const auto* events = static_cast<const input_event*>(buffer);
    const std::size_t count = size / sizeof(input_event);
    if (file->uinput) {
      if (file->virtualIndex < 0) return fail(EINVAL);
      VirtualDevice& made = virtual_[static_cast<std::size_t>(file->virtualIndex)];
      if (made.destroyed) return fail(ENODEV);
      // Null when removeDevice() has taken the virtual node away; the events are then still
      // recorded and observed, but not delivered.
      Device* node = deviceAt(made.node);
      for (std::size_t i = 0; i < count; ++i) {
        WrittenEvent written{clock_ ? clock_() : 0.0, events[i].type, events[i].code,
                             events[i].value};
        made.written.push_back(written);
        // The observer gets the device without its history: copying that on every write
        // would make a long replay quadratic.
        if (writeObserver_) {
          observed.emplace_back(VirtualDevice{made.name, made.node, made.eventTypes, made.keys,
                                              made.destroyed, {}},
                                written);
        }
        if (node) {
          // Codes are used as written, since a device made through uinput gets no keymap here.
          if (events[i].type == EV_KEY && events[i].value != 2) {
            setBit(node->keyState, events[i].code, events[i].value != 0);
          }
          deliver(*node, events[i]);
        }
      }
      observer = writeObserver_;
    } else {
      Device* device = deviceAt(file->path);
      if (!device) return fail(ENODEV);
      for (std::size_t i = 0; i < count; ++i) {
        // Other event types are skipped without an error, yet they count in the returned size.
        if (events[i].type != EV_LED) continue;
        setBit(device->ledState, events[i].code, events[i].value != 0);
        if (device->uinputFd >= 0) {
          // What a consumer sets on a virtual device reaches the program that made it.
          if (OpenFile* maker = fileOf(device->uinputFd); maker && maker->writeFd >= 0) {
            (void)!::write(maker->writeFd, &events[i], sizeof events[i]);
          }
        }
        // The grabbing reader hears its own LED writes back, as the kernel echoes them.
        deliver(*device, events[i]);
        // A zeroed event is a SYN_REPORT, as EV_SYN and SYN_REPORT are both 0; it closes the
        // report for the LED change.
        input_event syn{};
        deliver(*device, syn);
      }
    }
  }
  // The list is filled only when an observer is set, so an empty function is not called here.
  for (const auto& [device, event] : observed) observer(device, event);
  return static_cast<ssize_t>(size);
}

int RecordedDeviceIo::ioctl(int fd, unsigned long request, void* argument) {
  std::lock_guard lock(mutex_);
  OpenFile* file = fileOf(fd);
  if (!file) return fail(EBADF);
  if (file->uinput) return uinputIoctl(*file, request, argument);
  Device* device = deviceAt(file->path);
  if (!device) return fail(ENODEV);
  return deviceIoctl(*file, *device, request, argument);
}

int RecordedDeviceIo::deviceIoctl(OpenFile& file, Device& device, unsigned long request,
                                  void* argument) {
  const EvemuRecording& d = device.description;
  // The request number packs direction, type, number and buffer size. Requests of fixed size are
  // compared whole; the variable-length ones further down are matched by number, because the
  // caller's buffer size changes the full value.
  const unsigned nr = _IOC_NR(request);
  const std::size_t size = _IOC_SIZE(request);
  if (_IOC_TYPE(request) != 'E') return fail(ENOTTY);
  if (request == EVIOCGVERSION) {
    *static_cast<int*>(argument) = EV_VERSION;
    return 0;
  }
  if (request == EVIOCGID) {
    input_id id{d.bus, d.vendor, d.product, d.version};
    std::memcpy(argument, &id, sizeof id);
    return 0;
  }
  if (request == EVIOCGRAB) {
    // The argument is a flag carried in the pointer itself and is not dereferenced.
    const bool grab = reinterpret_cast<std::intptr_t>(argument) != 0;
    const int me = file.readFd;
    if (grab) {
      // A second grab fails even from the file that already holds it.
      if (device.grabber >= 0) return fail(EBUSY);
      device.grabber = me;
    } else {
      if (device.grabber != me) return fail(EINVAL);
      device.grabber = -1;
    }
    return 0;
  }
  if (request == EVIOCGKEYCODE_V2 || request == EVIOCSKEYCODE_V2) {
    auto* entry = static_cast<input_keymap_entry*>(argument);
    // Starting at the table's size means "not found". An unknown scancode, an unsupported scancode
    // length or an index past the end thus all reach the EINVAL below, which is also how a caller
    // walking the indexes learns where to stop.
    std::size_t index = device.keymap.size();
    if (entry->flags & INPUT_KEYMAP_BY_INDEX) {
      index = entry->index;
    } else if (entry->len == sizeof(std::uint32_t)) {
      std::uint32_t scancode;
      std::memcpy(&scancode, entry->scancode, sizeof scancode);
      for (std::size_t i = 0; i < device.keymap.size(); ++i) {
        if (device.keymap[i].first == scancode) index = i;
      }
    }
    if (index >= device.keymap.size()) return fail(EINVAL);
    if (request == EVIOCSKEYCODE_V2) {
      if (device.keymapFixed || entry->keycode >= KEY_CNT) return fail(EINVAL);
      // Only the key code changes; the scancode and its index stay, so later pushes of the
      // original key find the new code.
      device.keymap[index].second = entry->keycode;
      return 0;
    }
    entry->index = static_cast<std::uint16_t>(index);
    entry->keycode = device.keymap[index].second;
    entry->len = sizeof(std::uint32_t);
    std::memcpy(entry->scancode, &device.keymap[index].first, sizeof(std::uint32_t));
    return 0;
  }
  if (_IOC_DIR(request) != _IOC_READ) return fail(EINVAL);
  if (nr == _IOC_NR(EVIOCGNAME(0))) return copyOut(argument, size, d.name.c_str(), d.name.size() + 1);
  if (nr == _IOC_NR(EVIOCGPHYS(0))) {
    return copyOut(argument, size, device.physicalPath.c_str(), device.physicalPath.size() + 1);
  }
  if (nr == _IOC_NR(EVIOCGPROP(0))) {
    return copyOut(argument, size, d.properties.data(), d.properties.size());
  }
  if (nr == _IOC_NR(EVIOCGKEY(0))) {
    return copyOut(argument, size, device.keyState.data(), device.keyState.size());
  }
  if (nr == _IOC_NR(EVIOCGLED(0))) {
    return copyOut(argument, size, device.ledState.data(), device.ledState.size());
  }
  // The event type is the offset from the first of these numbers: EV_KEY is 1, so it reads
  // `codes[1]`. Offset 0 gives the mask of supported event types.
  if (nr >= _IOC_NR(EVIOCGBIT(0, 0)) && nr < _IOC_NR(EVIOCGBIT(0, 0)) + EV_CNT) {
    const auto& mask = d.codes[nr - _IOC_NR(EVIOCGBIT(0, 0))];
    return copyOut(argument, size, mask.data(), mask.size());
  }
  // Axes are encoded the same way, one number per axis. An axis absent from the recording gives
  // EINVAL, and the current value is reported as 0 because recordings supply only the ranges used
  // here.
  if (nr >= _IOC_NR(EVIOCGABS(0)) && nr < _IOC_NR(EVIOCGABS(0)) + ABS_CNT) {
    auto axis = d.axes.find(static_cast<std::uint16_t>(nr - _IOC_NR(EVIOCGABS(0))));
    if (axis == d.axes.end()) return fail(EINVAL);
    input_absinfo info{};
    info.minimum = axis->second.minimum;
    info.maximum = axis->second.maximum;
    info.fuzz = axis->second.fuzz;
    info.flat = axis->second.flat;
    info.resolution = axis->second.resolution;
    std::memcpy(argument, &info, std::min(size, sizeof info));
    return 0;
  }
  return fail(EINVAL);
}

// Capabilities and setup gather on the open file, and UI_DEV_CREATE copies them into the device.
// Bits set after that do not reach it.
int RecordedDeviceIo::uinputIoctl(OpenFile& file, unsigned long request, void* argument) {
  const auto value = static_cast<int>(reinterpret_cast<std::intptr_t>(argument));
  if (request == UI_SET_EVBIT) return file.eventTypes.insert(value), 0;
  if (request == UI_SET_KEYBIT) return file.keys.insert(value), 0;
  if (request == UI_SET_LEDBIT) return file.leds.insert(value), 0;
  if (request == UI_DEV_SETUP) {
    const auto* setup = static_cast<const uinput_setup*>(argument);
    // The name field may be full with no terminator, so its length is bounded.
    file.setupName.assign(setup->name, strnlen(setup->name, UINPUT_MAX_NAME_SIZE));
    file.setupId = setup->id;
    return 0;
  }
  if (request == UI_DEV_CREATE) {
    // The index survives UI_DEV_DESTROY, so one open file can make only one device.
    if (file.virtualIndex >= 0) return fail(EINVAL);
    VirtualDevice made;
    made.name = file.setupName;
    // Numbers start at 100 and are not reused.
    made.node = "/dev/input/event" + std::to_string(nextEventNumber_++);
    made.eventTypes = file.eventTypes;
    made.keys = file.keys;
    auto node = std::make_unique<Device>();
    node->path = made.node;
    node->description.name = made.name;
    node->description.bus = file.setupId.bustype;
    node->description.vendor = file.setupId.vendor;
    node->description.product = file.setupId.product;
    node->description.version = file.setupId.version;
    auto& types = node->description.codes[0];
    // Sized first because setBit() drops bits outside the mask; `codes[0]` lists the event types.
    types.resize(EV_CNT / 8);
    for (int type : file.eventTypes) setBit(types, static_cast<std::size_t>(type), true);
    node->description.codes[EV_KEY].resize(KEY_CNT / 8);
    for (int key : file.keys) setBit(node->description.codes[EV_KEY], static_cast<std::size_t>(key), true);
    node->description.codes[EV_LED].resize(LED_CNT / 8 + 1);
    for (int led : file.leds) setBit(node->description.codes[EV_LED], static_cast<std::size_t>(led), true);
    // Ties the node to its maker, so that LED writes find their way back and closing the uinput
    // file unplugs the node.
    node->uinputFd = file.readFd;
    devices_.push_back(std::move(node));
    virtual_.push_back(made);
    file.virtualIndex = static_cast<int>(virtual_.size() - 1);
    return 0;
  }
  if (request == UI_DEV_DESTROY) {
    if (file.virtualIndex < 0) return fail(EINVAL);
    // The record and its written events stay available through virtualDevices().
    virtual_[static_cast<std::size_t>(file.virtualIndex)].destroyed = true;
    if (Device* node = deviceAt(virtual_[static_cast<std::size_t>(file.virtualIndex)].node)) {
      unplug(*node);
    }
    return 0;
  }
  if (_IOC_NR(request) == _IOC_NR(UI_GET_SYSNAME(0)) && _IOC_TYPE(request) == UINPUT_IOCTL_BASE) {
    if (file.virtualIndex < 0) return fail(EINVAL);
    const std::string& node = virtual_[static_cast<std::size_t>(file.virtualIndex)].node;
    // Keeps the digits after "event": /dev/input/event100 gives input100.
    const std::string sysname = "input" + node.substr(node.find("event") + 5);
    return copyOut(argument, _IOC_SIZE(request), sysname.c_str(), sysname.size() + 1);
  }
  if (_IOC_TYPE(request) == UINPUT_IOCTL_BASE) return 0;  // other capability bits
  return fail(ENOTTY);
}

}  // namespace quintrel
