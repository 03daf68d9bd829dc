/*
 * Builds a touch's string id; id 7 begun at 12 gives "7:12.0", so the same id with another begin
 * time reads differently.
 */
#include "touch/Touch.h"

#include <charconv>

namespace quintrel {

std::string Touch::makeStringId(std::int64_t id, std::optional<double> beginTimestamp) {
  std::string text = std::to_string(id);
  if (!beginTimestamp) return text;
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *beginTimestamp);
  std::string number(buffer, ec == std::errc{} ? end : buffer);
  // Exponents, inf and nan stay unchanged.
  if (number.find_first_of(".eEni") == std::string::npos) number += ".0";
  return text + ":" + number;
}

}  // namespace quintrel
