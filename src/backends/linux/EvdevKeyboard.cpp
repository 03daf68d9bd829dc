/*
 * Opens an evdev node as a keyboard, turns its raw events into key changes and rewrites the
 * kernel's key table to carry out a mapping. Opening takes a copy of the keymap, and both applying
 * and restoring a mapping work from that copy. Since the kernel reports codes after its keymap,
 * reading uses the scan code sent ahead of a key event to find the key that was pressed. A bitmap
 * of held keys, updated as events arrive, lets the reader report only the differences after the
 * kernel's buffer overran.
 */
#include "backends/linux/EvdevKeyboard.h"

#include <fcntl.h>
#include <linux/input.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

namespace quintrel {
namespace {

// Bits count from the low end of each byte: code 30 is bit 6 of byte 3. A code past the end of the
// mask reads as unset.
bool bit(const std::uint8_t* mask, std::size_t size, unsigned code) {
  return code / 8 < size && (mask[code / 8] >> (code % 8)) & 1;
}

// The last byte is forced to zero because a text that fills the buffer may arrive without a
// terminator. A failed request gives an empty string.
std::string readString(DeviceIo& io, int fd, unsigned long request) {
  char buffer[256] = {};
  if (io.ioctl(fd, request, buffer) < 0) return {};
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

}  // namespace

bool EvdevKeyboard::isKeyboard(DeviceIo& io, int fd) {
  std::uint8_t types[EV_CNT / 8 + 1] = {};
  std::uint8_t keys[KEY_CNT / 8] = {};
  // Event type 0 asks which event types the device has; its key codes are worth asking for only
  // when EV_KEY is among them.
  if (io.ioctl(fd, EVIOCGBIT(0, sizeof types), types) < 0 || !bit(types, sizeof types, EV_KEY)) {
    return false;
  }
  if (io.ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return false;
  const unsigned letters[] = {KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O,
                              KEY_P, KEY_A, KEY_S, KEY_D, KEY_F, KEY_G, KEY_H, KEY_J, KEY_K,
                              KEY_L, KEY_Z, KEY_X, KEY_C, KEY_V, KEY_B, KEY_N, KEY_M};
  for (unsigned letter : letters) {
    if (!bit(keys, sizeof keys, letter)) return false;
  }
  return true;
}

std::uint64_t EvdevKeyboard::locationOf(const std::string& physicalPath) {
  // FNV-1a, folded to 32 bits so that settings files keep it exactly.
  std::uint32_t hash = 2166136261u;
  // Reading as unsigned char keeps bytes above 127 from being sign-extended, which would change
  // the hash. The product wraps modulo 2^32.
  for (unsigned char c : physicalPath) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::unique_ptr<EvdevKeyboard> EvdevKeyboard::open(DeviceIo& io, const std::string& path,
                                                   std::string& error) {
  // Writing is needed for the lamp events of setCapsLockLed; non-blocking mode lets read() answer
  // wouldBlock instead of waiting.
  const int fd = io.open(path, O_RDWR | O_NONBLOCK);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!isKeyboard(io, fd)) {
    io.close(fd);
    error = path + ": not a keyboard";
    return nullptr;
  }
  // From here the object owns the descriptor and its destructor closes it; the failure path above
  // had to close it by hand.
  std::unique_ptr<EvdevKeyboard> keyboard(new EvdevKeyboard(io, fd, path));
  keyboard->name_ = readString(io, fd, EVIOCGNAME(256));
  input_id id{};
  io.ioctl(fd, EVIOCGID, &id);
  std::string physical = readString(io, fd, EVIOCGPHYS(256));
  // Without a physical path the location comes from the name, so two such devices with the same
  // name share a LocationID.
  if (physical.empty()) physical = "name:" + keyboard->name_;
  keyboard->device_ = std::make_shared<const HidDevice>(std::map<std::string, HidProperty>{
      {"VendorID", static_cast<std::int64_t>(id.vendor)},
      {"ProductID", static_cast<std::int64_t>(id.product)},
      {"LocationID", locationOf(physical)},
      {"Product", keyboard->name_}});
  keyboard->loadKeymap();
  return keyboard;
}

EvdevKeyboard::EvdevKeyboard(DeviceIo& io, int fd, std::string path)
    : io_(io), fd_(fd), path_(std::move(path)), held_(KEY_CNT / 8) {}

// The keymap and the grab are undone through the descriptor, so it has to be closed last.
EvdevKeyboard::~EvdevKeyboard() {
  restoreKeymap();
  releaseGrab();
  io_.close(fd_);
}

// Asks for entries by index until the kernel refuses one, which marks the end of the table. An
// entry's position in foundKeymap_ is therefore its kernel index, which applyMapping and
// restoreKeymap rely on. A device without a keymap leaves the vector empty.
void EvdevKeyboard::loadKeymap() {
  for (std::uint16_t index = 0;; ++index) {
    input_keymap_entry entry{};
    entry.flags = INPUT_KEYMAP_BY_INDEX;
    entry.index = index;
    if (io_.ioctl(fd_, EVIOCGKEYCODE_V2, &entry) < 0 || entry.len > sizeof(std::uint32_t)) break;
    std::uint32_t scancode = 0;
    std::memcpy(&scancode, entry.scancode, entry.len);
    foundKeymap_.emplace_back(scancode, entry.keycode);
    // Without this stop the 16-bit index would wrap to 0 and the walk would start over.
    if (index == UINT16_MAX) break;
  }
}

bool EvdevKeyboard::grabIfIdle() {
  if (grabbed_) return true;
  std::uint8_t keys[KEY_CNT / 8] = {};
  if (io_.ioctl(fd_, EVIOCGKEY(sizeof keys), keys) < 0) return false;
  for (std::uint8_t byte : keys) {
    if (byte != 0) return false;
  }
  if (io_.ioctl(fd_, EVIOCGRAB, reinterpret_cast<void*>(1)) < 0) {
    // Only an attempted grab updates this flag; returning early because a key is held leaves the
    // earlier answer standing.
    grabbedElsewhere_ = errno == EBUSY;
    return false;
  }
  grabbedElsewhere_ = false;
  grabbed_ = true;
  return true;
}

void EvdevKeyboard::releaseGrab() {
  if (!grabbed_) return;
  io_.ioctl(fd_, EVIOCGRAB, nullptr);
  grabbed_ = false;
}

std::optional<bool> EvdevKeyboard::capsLockLed() {
  std::uint8_t leds[LED_CNT / 8 + 1] = {};
  if (io_.ioctl(fd_, EVIOCGLED(sizeof leds), leds) < 0) return std::nullopt;
  return bit(leds, sizeof leds, LED_CAPSL);
}

void EvdevKeyboard::setCapsLockLed(bool on) {
  input_event events[2] = {};
  events[0].type = EV_LED;
  events[0].code = LED_CAPSL;
  events[0].value = on ? 1 : 0;
  // The report event closes the packet, so the lamp change is delivered as a complete one.
  events[1].type = EV_SYN;
  events[1].code = SYN_REPORT;
  (void)io_.write(fd_, events, sizeof events);
}

bool EvdevKeyboard::applyMapping(const std::vector<KeyMappingEntry>& mapping) {
  // Starting from the found keymap keeps successive mappings from stacking on each other.
  restoreKeymap();
  // The last entry for a key decides.
  std::map<LinuxKeyCode, LinuxKeyCode> wanted;
  for (const auto& entry : mapping) {
    const auto source = LinuxKeyTable::linuxKey({HidPage::keyboard, entry.sourceUsage()});
    if (!source) continue;
    const auto destination = entry.destinationUsage() == 0
                                 ? std::optional<LinuxKeyCode>(KEY_UNKNOWN)
                                 : LinuxKeyTable::linuxKey({HidPage::keyboard, entry.destinationUsage()});
    if (destination) wanted[*source] = *destination;
  }
  // A device without a keymap (one made through uinput) reports key codes as they are: nothing
  // can be mapped there, and saying it was would leave its keys unmapped.
  const bool changes = std::any_of(wanted.begin(), wanted.end(),
                                   [](const auto& entry) { return entry.first != entry.second; });
  if (foundKeymap_.empty() && changes) return false;
  for (const auto& [source, destination] : wanted) {
    if (source == destination) continue;
    // Compares with the keymap as found, not as changed so far, so a swap works: with A to B and B
    // to A, each entry is rewritten once. Every scan code that gave the source key is changed.
    for (std::size_t i = 0; i < foundKeymap_.size(); ++i) {
      if (foundKeymap_[i].second != source) continue;
      input_keymap_entry entry{};
      entry.flags = INPUT_KEYMAP_BY_INDEX;
      entry.index = static_cast<std::uint16_t>(i);
      entry.keycode = destination;
      if (io_.ioctl(fd_, EVIOCSKEYCODE_V2, &entry) < 0) {
        // Undoes the entries already written; if the very first one was refused, applied_ is empty
        // and this does nothing.
        restoreKeymap();
        return false;
      }
      applied_.emplace_back(destination, source);
    }
  }
  return true;
}

void EvdevKeyboard::restoreKeymap() {
  if (applied_.empty()) return;
  for (std::size_t i = 0; i < foundKeymap_.size(); ++i) {
    input_keymap_entry entry{};
    entry.flags = INPUT_KEYMAP_BY_INDEX;
    entry.index = static_cast<std::uint16_t>(i);
    entry.keycode = foundKeymap_[i].second;
    (void)io_.ioctl(fd_, EVIOCSKEYCODE_V2, &entry);
  }
  applied_.clear();
}

// With A mapped to B, a reported B carrying A's scan code gives A. Without a scan code it still
// gives A, unless C was mapped to B as well; then the source is ambiguous and B is returned.
LinuxKeyCode EvdevKeyboard::physicalKey(LinuxKeyCode reported) const {
  if (applied_.empty()) return reported;
  if (lastScan_) {
    for (const auto& [scancode, keycode] : foundKeymap_) {
      if (scancode == *lastScan_) return static_cast<LinuxKeyCode>(keycode);
    }
  }
  // Without a scan code: the key the mapping turned into this one, when only one was.
  std::optional<LinuxKeyCode> source;
  for (const auto& [destination, from] : applied_) {
    if (destination != reported) continue;
    if (source && *source != from) return reported;
    source = from;
  }
  return source.value_or(reported);
}

// Compares the kernel's key state with held_ and reports each difference as a press or a release.
// The XOR flips just the differing bits, so held_ ends up equal to the kernel's state. If the
// query fails, held_ stays as it was.
void EvdevKeyboard::resync(std::vector<KeyboardKeyEvent>& out) {
  std::uint8_t keys[KEY_CNT / 8] = {};
  if (io_.ioctl(fd_, EVIOCGKEY(sizeof keys), keys) < 0) return;
  for (unsigned code = 0; code < KEY_CNT; ++code) {
    const bool was = bit(held_.data(), held_.size(), code);
    const bool is = bit(keys, sizeof keys, code);
    if (was == is) continue;
    const auto key = static_cast<LinuxKeyCode>(code);
    out.push_back({key, physicalKey(key), is ? 1 : 0});
    held_[code / 8] ^= static_cast<std::uint8_t>(1u << (code % 8));
  }
}

EvdevKeyboard::ReadResult EvdevKeyboard::read(std::vector<KeyboardKeyEvent>& out) {
  input_event events[64];
  const ssize_t n = io_.read(fd_, events, sizeof events);
  // EAGAIN means that nothing is waiting; other errors, like an end of file, count as the device
  // being gone.
  if (n < 0) return errno == EAGAIN ? ReadResult::wouldBlock : ReadResult::gone;
  if (n == 0) return ReadResult::gone;
  const std::size_t count = static_cast<std::size_t>(n) / sizeof(input_event);
  for (std::size_t i = 0; i < count; ++i) {
    const input_event& e = events[i];
    if (e.type == EV_MSC && e.code == MSC_SCAN) {
      lastScan_ = static_cast<std::uint32_t>(e.value);
    } else if (e.type == EV_KEY) {
      // After an overrun, key events are skipped until the next report, when resync makes up for
      // them.
      if (!dropped_) {
        out.push_back({e.code, physicalKey(e.code), e.value});
        // Autorepeat changes nothing about which keys are down, and the range check keeps the code
        // inside the bitmap.
        if (e.value != 2 && e.code < KEY_CNT) {
          if (e.value) {
            held_[e.code / 8] |= static_cast<std::uint8_t>(1u << (e.code % 8));
          } else {
            held_[e.code / 8] &= static_cast<std::uint8_t>(~(1u << (e.code % 8)));
          }
        }
      }
      // A scan code belongs to the one key event after it; kept longer, it would give the next key
      // the wrong physical key.
      lastScan_.reset();
    } else if (e.type == EV_SYN && e.code == SYN_DROPPED) {
      dropped_ = true;  // the kernel's buffer overran: catch up from its key state
    } else if (e.type == EV_SYN && e.code == SYN_REPORT) {
      if (dropped_) {
        dropped_ = false;
        resync(out);
      }
      lastScan_.reset();
    }
  }
  return ReadResult::ok;
}

}  // namespace quintrel
