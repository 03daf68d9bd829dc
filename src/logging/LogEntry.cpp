/*
 * Turns a context value into text according to the type its variant holds.
 */
#include "logging/LogEntry.h"

#include <charconv>
#include <type_traits>

namespace quintrel {

std::string LogContext::description() const {
  return std::visit(
      [](const auto& value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<T, bool>) {
          return value ? "true" : "false";
        } else {
          // Room enough for the shortest form of a double or a 64-bit integer. to_chars writes no
          // closing null, so result.ptr marks the end.
          char buffer[64];
          const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
          return std::string(buffer, result.ptr);
        }
      },
      value_);
}

}  // namespace quintrel
