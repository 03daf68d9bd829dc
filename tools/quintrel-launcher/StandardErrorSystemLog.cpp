/*
 * Prints log lines on standard error by explicit length, since a string_view may lack a
 * terminating null.
 */
#include "StandardErrorSystemLog.h"

#include <cstdio>

namespace quintrel {

void StandardErrorSystemLog::log(SystemLogLevel /*level*/, std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace quintrel
