#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backends/linux/EvemuRecording.h"

namespace quintrel {

// Reads the `evemu-record` text format:
//   N: <name>                         I: <bus> <vendor> <product> <version>   (hex)
//   P: <property bytes>               B: <type> <code bytes>                 (hex, 8 a line;
//                                                                             lines add up)
//   A: <code> <min> <max> <fuzz> <flat> [<resolution>]
//   L: <led> <value>                  S: <switch> <value>
//   E: <sec>.<usec> <type> <code> <value>   (type and code hex, value decimal)
// "#" starts a comment, except in the name. Never throws or aborts on any input.
class EvemuParser {
 public:
  // The recording, or none with `error` set to "line N: what is wrong".
  static std::optional<EvemuRecording> parse(std::string_view text, std::string& error);
};

}  // namespace quintrel
