#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quintrel {

// One axis of an EV_ABS device ("A:" line).
struct EvemuAxis {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t fuzz = 0;
  std::int32_t flat = 0;
  std::int32_t resolution = 0;
  friend bool operator==(const EvemuAxis&, const EvemuAxis&) = default;
};

// One input event ("E:" line), its time relative to the recording's start.
struct EvemuEvent {
  std::int64_t seconds = 0;
  std::int32_t microseconds = 0;
  std::uint16_t type = 0;
  std::uint16_t code = 0;
  std::int32_t value = 0;

  double time() const { return static_cast<double>(seconds) + microseconds / 1e6; }
  friend bool operator==(const EvemuEvent&, const EvemuEvent&) = default;
};

// A device and what it sent, as `evemu-record` writes them: the description (name, ids,
// properties, the codes of every event type, axis ranges, LED and switch states) and the
// events in order.
struct EvemuRecording {
  static constexpr std::size_t kEventTypes = 0x20;  // EV_CNT

  std::string name;
  std::uint16_t bus = 0;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::uint16_t version = 0;
  // Bit masks, byte 0 holding codes 0 to 7, as the kernel's EVIOCGPROP and EVIOCGBIT give them.
  std::vector<std::uint8_t> properties;
  std::array<std::vector<std::uint8_t>, kEventTypes> codes;
  std::map<std::uint16_t, EvemuAxis> axes;
  std::map<std::uint16_t, std::int32_t> leds;
  std::map<std::uint16_t, std::int32_t> switches;
  std::vector<EvemuEvent> events;

  // Whether the device reports `code` of event `type` (type 0 asks for the event type itself).
  bool hasCode(std::uint16_t type, std::uint16_t code) const {
    if (type >= kEventTypes) return false;
    return hasBit(codes[type], code);
  }
  bool hasProperty(std::uint16_t property) const { return hasBit(properties, property); }

  static bool hasBit(const std::vector<std::uint8_t>& mask, std::size_t bit) {
    return bit / 8 < mask.size() && (mask[bit / 8] >> (bit % 8)) & 1;
  }
};

}  // namespace quintrel
