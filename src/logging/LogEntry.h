#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/Clock.h"

namespace quintrel {

// Message severity, in increasing order. Logging::Level names the same type.
enum class LogLevel : int {
  verbose = 0,
  debug = 1,
  info = 2,
  warning = 3,
  error = 4,
};

// An optional value logged beside the message: text, a number or a flag. It shows as its
// description for "$X" and keeps its JSON type for "$J".
class LogContext {
 public:
  using Value = std::variant<std::string, std::int64_t, std::uint64_t, double, bool>;

  LogContext(std::string text) : value_(std::move(text)) {}
  LogContext(const char* text) : value_(std::string(text ? text : "")) {}
  LogContext(std::string_view text) : value_(std::string(text)) {}
  template <std::integral T>
  LogContext(T number) {
    if constexpr (std::same_as<T, bool>) {
      value_ = number;
    } else if constexpr (std::signed_integral<T>) {
      value_ = static_cast<std::int64_t>(number);
    } else {
      value_ = static_cast<std::uint64_t>(number);
    }
  }
  template <std::floating_point T>
  LogContext(T number) : value_(static_cast<double>(number)) {}

  const Value& value() const { return value_; }
  // The value as text: strings as they are, numbers in their shortest exact form,
  // flags as "true"/"false".
  std::string description() const;

 private:
  Value value_;
};

// One message as the logger hands it to its destinations.
struct LogEntry {
  LogLevel level = LogLevel::verbose;
  std::string message;
  std::string thread;    // name of the calling thread ("main" for the main queue)
  std::string file;      // the caller's source path as the compiler gave it
  std::string function;  // the caller's bare function name
  std::uint32_t line = 0;
  std::optional<LogContext> context;
  Date date;  // when the message was logged
};

}  // namespace quintrel
