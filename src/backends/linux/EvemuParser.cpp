/*
 * Parses a recording line by line into an EvemuRecording, stopping at the first bad line. parse()
 * splits the text and hands each line to a Reader, which picks a handler by the line's first
 * letter. The handlers check fields against the kernel's limits before storing them, so masks,
 * axes and events stay within the codes known to the headers this was built with. On failure the
 * half-filled recording is discarded and the error names the line.
 */
#include "backends/linux/EvemuParser.h"

#include <linux/input.h>

#include <charconv>
#include <cstdint>
#include <vector>

namespace quintrel {
namespace {

// The highest code of each event type; -1 for the types the kernel does not define.
constexpr int maxCode(unsigned type) {
  switch (type) {
    case EV_SYN: return SYN_MAX;
    case EV_KEY: return KEY_MAX;
    case EV_REL: return REL_MAX;
    case EV_ABS: return ABS_MAX;
    case EV_MSC: return MSC_MAX;
    case EV_SW: return SW_MAX;
    case EV_LED: return LED_MAX;
    case EV_SND: return SND_MAX;
    case EV_REP: return REP_MAX;
    case EV_FF: return FF_MAX;
    // Code 0 is the one code accepted for this type.
    case EV_PWR: return 0;
    case EV_FF_STATUS: return FF_STATUS_MAX;
    default: return -1;
  }
}

// Splits on runs of spaces and tabs without yielding empty words. The results are views into text,
// so they are valid only as long as it is.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The whole word must be a number: "12x", "0x1f" and values too large for T are refused. On false,
// out may already have been changed ("12x" leaves 12), so use it only after true.
template <typename T>
bool number(std::string_view word, int base, T& out) {
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out, base);
  return ec == std::errc() && ptr == end;
}

// Parsing into an unsigned also refuses a minus sign, so the limit is the only range check needed.
bool hexField(std::string_view word, unsigned limit, unsigned& out) {
  return number(word, 16, out) && out <= limit;
}

// Holds the state that lasts across lines: the line number for messages and the recording being
// built. It keeps a reference to the caller's error string, which is written only on failure.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  bool line(std::string_view text) {
    // Counted before anything is skipped, so blank and comment lines keep the reported numbers in
    // step with the text.
    ++lineNumber_;
    // Accepts text with CRLF line ends, since parse() splits on the line feed alone.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty() || text.front() == '#') return true;
    if (text.size() < 2 || text[1] != ':') {
      return fail("expected a line of the form \"X: ...\"");
    }
    const char kind = text[0];
    std::string_view rest = text.substr(2);
    // The name is taken before comments are cut, so a "#" within it survives, and inner spaces are
    // kept.
    if (kind == 'N') {
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
      recording_.name = std::string(rest);
      return true;
    }
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    const auto fields = words(rest);
    switch (kind) {
      case 'I': return ids(fields);
      case 'P': return bytes(fields, recording_.properties, "property");
      case 'B': return codeBits(fields);
      case 'A': return axis(fields);
      case 'L': return state(fields, EV_LED, recording_.leds, "LED");
      case 'S': return state(fields, EV_SW, recording_.switches, "switch");
      case 'E': return event(fields);
      default: return fail(std::string("unknown line kind '") + kind + "'");
    }
  }

  // Not const, so that parse() can move the result out.
  EvemuRecording& recording() { return recording_; }

 private:
  bool fail(const std::string& what) {
    error_ = "line " + std::to_string(lineNumber_) + ": " + what;
    return false;
  }

  bool ids(const std::vector<std::string_view>& fields) {
    // The order here is the order of the fields on the line.
    std::uint16_t* targets[] = {&recording_.bus, &recording_.vendor, &recording_.product,
                                &recording_.version};
    if (fields.size() != 4) return fail("I: needs bus, vendor, product and version");
    for (std::size_t i = 0; i < 4; ++i) {
      unsigned value = 0;
      if (!hexField(fields[i], 0xFFFF, value)) return fail("bad device id \"" + std::string(fields[i]) + "\"");
      *targets[i] = static_cast<std::uint16_t>(value);
    }
    return true;
  }

  // Appends bytes to a mask, up to what the largest code of its kind needs.
  bool bytes(const std::vector<std::string_view>& fields, std::vector<std::uint8_t>& mask,
             const char* what, std::size_t skip = 0, std::size_t limit = (INPUT_PROP_MAX + 8) / 8) {
    // The mask is appended to, not replaced, so several lines of one kind continue each other.
    // skip steps over leading fields that are not mask bytes, such as the type on a "B:" line.
    for (std::size_t i = skip; i < fields.size(); ++i) {
      unsigned value = 0;
      if (!hexField(fields[i], 0xFF, value)) {
        return fail(std::string("bad ") + what + " byte \"" + std::string(fields[i]) + "\"");
      }
      // With a highest code of 31 the limit is 4 bytes: a fifth byte of 00 is ignored, while a
      // fifth byte of 01 names a code beyond the range and fails.
      if (mask.size() >= limit) {
        if (value != 0) return fail(std::string("too many ") + what + " bytes");
        continue;  // a longer mask from a newer kernel; its extra codes are all unset
      }
      mask.push_back(static_cast<std::uint8_t>(value));
    }
    return true;
  }

  bool codeBits(const std::vector<std::string_view>& fields) {
    unsigned type = 0;
    if (fields.empty() || !hexField(fields[0], EV_MAX, type)) return fail("B: needs an event type");
    // For type 0 the mask lists the event types themselves, so its limit is EV_MAX and not the
    // highest SYN code. The type is at most EV_MAX here, which keeps it within the codes array.
    const int max = type == 0 ? EV_MAX : maxCode(type);
    if (max < 0) return fail("unknown event type " + std::string(fields[0]));
    return bytes(fields, recording_.codes[type], "code", 1, static_cast<std::size_t>(max) / 8 + 1);
  }

  bool axis(const std::vector<std::string_view>& fields) {
    unsigned code = 0;
    if (fields.size() < 5 || fields.size() > 6) {
      return fail("A: needs code, minimum, maximum, fuzz, flat and an optional resolution");
    }
    if (!hexField(fields[0], ABS_MAX, code)) return fail("bad axis \"" + std::string(fields[0]) + "\"");
    // Starts at zero so that a line without a resolution leaves it 0.
    std::int32_t values[5] = {};
    for (std::size_t i = 1; i < fields.size(); ++i) {
      if (!number(fields[i], 10, values[i - 1])) {
        return fail("bad axis value \"" + std::string(fields[i]) + "\"");
      }
    }
    // A later line for the same axis replaces the earlier one.
    recording_.axes[static_cast<std::uint16_t>(code)] =
        EvemuAxis{values[0], values[1], values[2], values[3], values[4]};
    return true;
  }

  bool state(const std::vector<std::string_view>& fields, unsigned type,
             std::map<std::uint16_t, std::int32_t>& into, const char* what) {
    unsigned code = 0;
    std::int32_t value = 0;
    // Both callers pass a type that maxCode() knows, so the cast never sees its -1.
    if (fields.size() != 2 || !hexField(fields[0], static_cast<unsigned>(maxCode(type)), code) ||
        !number(fields[1], 10, value)) {
      return fail(std::string("bad ") + what + " state");
    }
    into[static_cast<std::uint16_t>(code)] = value;
    return true;
  }

  bool event(const std::vector<std::string_view>& fields) {
    if (fields.size() != 4) return fail("E: needs time, type, code and value");
    EvemuEvent e;
    const std::string_view time = fields[0];
    const auto dot = time.find('.');
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : time.substr(dot + 1);
    // At most six fraction digits are allowed, so microseconds stays below a million and the
    // scaling below cannot overflow.
    if (dot == std::string_view::npos || fraction.empty() || fraction.size() > 6 ||
        !number(time.substr(0, dot), 10, e.seconds) || e.seconds < 0 ||
        !number(fraction, 10, e.microseconds) || e.microseconds < 0) {
      return fail("bad time \"" + std::string(time) + "\" (expected seconds.microseconds)");
    }
    // Short fractions are padded on the right: "1.5" reads as 5 and becomes 500000, while
    // "1.000005" has all six digits and stays 5.
    for (std::size_t i = fraction.size(); i < 6; ++i) e.microseconds *= 10;
    unsigned type = 0;
    unsigned code = 0;
    // Unknown types must be turned away here: the next check casts maxCode() to unsigned, and -1
    // would become a limit that admits every code.
    if (!hexField(fields[1], EV_MAX, type) || maxCode(type) < 0) {
      return fail("bad event type \"" + std::string(fields[1]) + "\"");
    }
    if (!hexField(fields[2], static_cast<unsigned>(maxCode(type)), code)) {
      return fail("bad event code \"" + std::string(fields[2]) + "\" for type " +
                  std::string(fields[1]));
    }
    if (!number(fields[3], 10, e.value)) return fail("bad event value \"" + std::string(fields[3]) + "\"");
    e.type = static_cast<std::uint16_t>(type);
    e.code = static_cast<std::uint16_t>(code);
    // Equal times pass, as the events of one frame commonly share a time stamp.
    if (!recording_.events.empty() && e.time() < recording_.events.back().time()) {
      return fail("time goes backwards");
    }
    recording_.events.push_back(e);
    return true;
  }

  std::string& error_;
  EvemuRecording recording_;
  int lineNumber_ = 0;
};

}  // namespace

std::optional<EvemuRecording> EvemuParser::parse(std::string_view text, std::string& error) {
  Reader reader(error);
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Without a line feed, end is npos and substr takes all that is left, so an unterminated last
    // line is parsed too.
    const std::string_view line = text.substr(0, end);
    if (!reader.line(line)) return std::nullopt;
    // Must come before the removal: npos + 1 wraps to 0, nothing would be removed and the last
    // line would be parsed forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // recording() returns a reference, so without the move the whole recording would be copied.
  // Empty text gets here too and gives a default recording.
  return std::move(reader.recording());
}

}  // namespace quintrel
