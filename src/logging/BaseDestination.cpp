/*
 * Turns a log entry into one line of text or JSON and passes it to the subclass's write on a
 * serial queue. dispatch tests the entry on the calling thread, then has the queue run send; send
 * asks formatted for the line and calls write only when it gets one. The level, filters and format
 * are shared by both threads, so they must be settled before entries arrive. Notices about the
 * destination itself take a separate way out, through print.
 */
#include "logging/BaseDestination.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "base/Precondition.h"

namespace quintrel {

namespace {

// A fresh random (version 4) UUID in the usual upper-case text form.
std::string makeUuidString() {
  // One generator per thread, seeded on first use, so no lock is needed.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uint64_t high = generator();
  std::uint64_t low = generator();
  // Replaces bits 12 to 15, so the third group starts with 4: 0xABCD becomes 0x4BCD.
  high = (high & ~0xF000ull) | 0x4000ull;                     // version 4
  low = (low & ~(0xC0ull << 56)) | (0x80ull << 56);          // RFC 4122 variant
  // 32 hex digits, four hyphens and the closing null.
  char text[37];
  std::snprintf(text, sizeof text, "%08llX-%04llX-%04llX-%04llX-%012llX",
                static_cast<unsigned long long>(high >> 32),
                static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                static_cast<unsigned long long>(high & 0xFFFF),
                static_cast<unsigned long long>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

// The result is a view into the argument and must not outlive it. A path without a slash comes
// back whole.
std::string_view fileNameOf(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view withoutExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  // Only the last dot counts, so "a.b.cpp" gives "a.b"; a leading dot, as in ".env", starts a name
  // and not an extension.
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  // Blank text has to leave here: substr would throw when given npos as its start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::size_t codePoints(std::string_view text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes look like 10xxxxxx; skipping them counts "é", two bytes long, as one.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Pads to |width| characters: on the left for a positive width, on the right for a negative.
void appendPadded(std::string& out, std::string_view value, int width) {
  const std::size_t target = static_cast<std::size_t>(std::abs(width));
  const std::size_t length = codePoints(value);
  // A value longer than the width is kept whole. The test also stops the unsigned subtraction from
  // wrapping. "INFO" at width -7 gets three spaces after it.
  const std::size_t fill = length < target ? target - length : 0;
  if (width > 0) out.append(fill, ' ');
  out += value;
  if (width < 0) out.append(fill, ' ');
}

// "HH:MM:SS.mmm" of an interval in seconds.
std::string upTime(double seconds) {
  // Rounds to microseconds before cutting to milliseconds, so 1.9999996 s gives 2000 ms, not 1999.
  // Negative intervals show as zero, and hours run on past 24.
  const auto millis = std::llround(std::max(seconds, 0.0) * 1e6) / 1000;
  char text[48];
  std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld.%03lld", millis / 3'600'000,
                (millis / 60'000) % 60, (millis / 1000) % 60, millis % 1000);
  return text;
}

void writeLine(std::FILE* stream, std::string_view line) {
  std::string buffer;
  buffer.reserve(line.size() + 1);
  buffer.append(line);
  buffer += '\n';
  // One call per line, so lines from different threads do not interleave.
  std::fwrite(buffer.data(), 1, buffer.size(), stream);
  std::fflush(stream);
}

}  // namespace

void writeLineToStandardOutput(std::string_view line) { writeLine(stdout, line); }
void writeLineToStandardError(std::string_view line) { writeLine(stderr, line); }

const std::string& BaseDestination::PerLevel::operator[](LogLevel level) const {
  switch (level) {
    case LogLevel::verbose: return verbose;
    case LogLevel::debug: return debug;
    case LogLevel::info: return info;
    case LogLevel::warning: return warning;
    // Leaving the switch for the final return gives a value outside the enum a result too.
    case LogLevel::error: break;
  }
  return error;
}

std::string& BaseDestination::PerLevel::operator[](LogLevel level) {
  return const_cast<std::string&>(std::as_const(*this)[level]);
}

// queue_ is built from queueLabel_, which works because the header declares the label first;
// members are initialised in declaration order.
BaseDestination::BaseDestination(Runtime& runtime)
    : startDate(runtime.clock().now()),
      standardOutput(writeLineToStandardOutput),
      runtime_(runtime),
      queueLabel_("Logging-" + makeUuidString()),
      queue_(runtime.makeSerialQueue(queueLabel_)) {}

BaseDestination::~BaseDestination() = default;

void BaseDestination::print(std::string_view line) const {
  if (standardOutput) standardOutput(line);
}

bool BaseDestination::shouldBeLogged(const LogEntry& entry) const {
  if (filters.empty()) {
    if (entry.level >= minLevel) {
      if (debugPrint) print("filters are empty and level >= minLevel");
      return true;
    }
    if (debugPrint) print("filters are empty and level < minLevel");
    return false;
  }
  // The first filter that refuses ends the loop, so later ones are not called.
  for (const auto& filter : filters) {
    if (!filter(entry)) {
      if (debugPrint) print("filters are not empty and message was excluded");
      return false;
    }
  }
  return true;
}

void BaseDestination::dispatch(LogEntry entry) {
  if (!shouldBeLogged(entry)) return;
  if (!asynchronously) {
    // Capturing by reference is fine here because the caller waits until send has returned.
    queue_->sync([&] { send(entry); });
    return;
  }
  // A weak pointer keeps waiting entries from prolonging the destination's life; those still
  // queued when the last owner lets go are dropped at the lock below.
  std::weak_ptr<BaseDestination> weak = weak_from_this();
  QUINTREL_PRECONDITION(!weak.expired(), "a destination is owned by a shared_ptr");
  queue_->async([weak = std::move(weak), entry = std::move(entry)] {
    auto self = weak.lock();
    if (!self) return;
    self->send(entry);
    // A queue cannot be torn down from its own thread; when this is the last owner, let
    // the destination go elsewhere.
    if (self.use_count() == 1) {
      // Fetch the runtime before self is moved from. The queued lambda does nothing but hold the
      // last reference, which is released along with it.
      Runtime& runtime = self->runtime_;
      runtime.globalQueue().async([last = std::move(self)] {});
    }
  });
}

void BaseDestination::send(const LogEntry& entry) {
  // Tests the optional, not the text, so an empty line is still written.
  if (auto line = formatted(entry)) write(entry, *line);
}

std::optional<std::string> BaseDestination::formattedJson(const LogEntry& entry) const {
  // The level goes in as its number, e.g. 3 for a warning. The library sorts keys by name, so the
  // order here does not show in the output.
  nlohmann::json object = {
      {"timestamp", entry.date.unixSeconds()},
      {"level", static_cast<int>(entry.level)},
      {"message", entry.message},
      {"thread", entry.thread},
      {"file", entry.file},
      {"function", entry.function},
      {"line", entry.line},
  };
  // The key is left out when there is no context. Visiting the variant keeps the JSON type: 5
  // stays a number and true a boolean.
  if (entry.context) {
    std::visit([&](const auto& value) { object["context"] = value; }, entry.context->value());
  }
  try {
    return object.dump();
  } catch (const nlohmann::json::exception&) {
    // Text that is not valid UTF-8 cannot be put into JSON.
    print("Logging could not create JSON from dict.");
    return std::nullopt;
  }
}

std::optional<std::string> BaseDestination::formatted(const LogEntry& entry) const {
  const std::string_view spec = format;
  // Counts only at the very start, where the rest of the format is then ignored.
  if (spec.starts_with("$J")) return formattedJson(entry);

  std::string out;
  out.reserve(spec.size() + entry.message.size() + 32);
  // Text before the first "$" is literal.
  std::size_t dollar = spec.find('$');
  out += spec.substr(0, dollar);
  // Each pass takes the text between one "$" and the next: a token and its literal tail. "$L$c $N"
  // yields "L", "c " and "N".
  while (dollar != std::string_view::npos) {
    const std::size_t next = spec.find('$', dollar + 1);
    const std::string_view piece =
        spec.substr(dollar + 1, next == std::string_view::npos ? std::string_view::npos
                                                               : next - dollar - 1);
    dollar = next;
    // Comes from "$$" or a final "$", which therefore print nothing.
    if (piece.empty()) continue;

    // Optional width: "-7" or "7" before the token letter.
    std::size_t at = 0;
    int width = 0;
    const bool negative = piece[0] == '-';
    if (negative) ++at;
    const std::size_t digitsStart = at;
    // Six digits at most keep the width far inside an int; a seventh is taken as the token and
    // ends up in the default case.
    while (at < piece.size() && piece[at] >= '0' && piece[at] <= '9' && at - digitsStart < 6) {
      width = width * 10 + (piece[at] - '0');
      ++at;
    }
    if (at == digitsStart) {
      // No digits: a leading "-" is not a width.
      at = 0;
      width = 0;
    } else if (negative) {
      width = -width;
    }
    // A width with no token after it, such as "$-7", is copied without its "$".
    if (at >= piece.size()) {
      out += piece;
      continue;
    }
    const char token = piece[at];
    const std::string_view rest = piece.substr(at + 1);
    // Padding covers the value and not the tail: "$-7L|" at info gives "INFO   |".
    auto put = [&](std::string_view value) {
      appendPadded(out, value, width);
      out += rest;
    };
    switch (token) {
      case 'I': out += rest; break;
      case 'L': put(levelString[entry.level]); break;
      case 'M': put(entry.message); break;
      case 'T': put(entry.thread); break;
      case 'N': put(withoutExtension(fileNameOf(entry.file))); break;
      case 'n': put(fileNameOf(entry.file)); break;
      case 'F': put(entry.function); break;
      case 'l': put(std::to_string(entry.line)); break;
      // The tail is the date pattern here, not literal text, so put cannot be used; the width
      // applies to the finished date.
      case 'D': appendPadded(out, formatter.string(entry.date, rest), width); break;
      case 'Z':
        appendPadded(out, formatter.string(entry.date, rest, DateFormatter::TimeZone::utc()),
                     width);
        break;
      // Closes a date pattern: in "$DHH:mm$d at" the " at" belongs to this token and is not read
      // as date fields.
      case 'd':
      case 'z': out += rest; break;
      case 'U':
        put(upTime(entry.date.secondsSinceReferenceDate - startDate.secondsSinceReferenceDate));
        break;
      // With terminal colours on, escape and level colour join into one sequence, e.g.
      // "\x1b[38;5;" and "35m". No padding, as the sequence takes up no room on screen.
      case 'C':
        out += escape;
        out += levelColor[entry.level];
        out += rest;
        break;
      case 'c':
        out += reset;
        out += rest;
        break;
      // A missing context is padded like empty text, so columns stay aligned.
      case 'X':
        put(entry.context ? std::string(trimmed(entry.context->description())) : std::string());
        break;
      // An unknown token is copied with its width but without the "$".
      default: out += piece; break;
    }
  }
  return out;
}

void BaseDestination::applyTerminalColors(bool on) {
  if (!on) {
    escape.clear();
    reset.clear();
    // Empty strings make "$C" and "$c" add only their tails, so the format needs no change.
    // Colours set by hand are lost as well.
    levelColor = LevelColor{};
    return;
  }
  // 256-colour foregrounds: grey, green, blue, amber, red.
  escape = "\x1b[38;5;";
  reset = "\x1b[0m";
  levelColor.verbose = "251m";
  levelColor.debug = "35m";
  levelColor.info = "38m";
  levelColor.warning = "178m";
  levelColor.error = "197m";
}

}  // namespace quintrel
