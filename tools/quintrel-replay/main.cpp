// quintrel-replay: runs a trace of keys, touches and seek commands through the program's
// pipelines on the simulated machine and prints what the machine observed.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "backends/sim/TraceReplay.h"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: quintrel-replay [TRACE]\n"
               "Reads the trace from TRACE, or from standard input when TRACE is absent or "
               "\"-\".\nExit status: 0 on success, 2 for a bad command line or trace.\n\n%s",
               quintrel::TraceReplay::kTraceFormat);
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = "-";
  if (argc > 2) {
    usage(stderr);
    return 2;
  }
  if (argc == 2) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      usage(stdout);
      return 0;
    }
    path = argv[1];
  }

  std::ifstream file;
  std::istream* input = &std::cin;
  const std::string name = path == "-" ? "<stdin>" : path;
  if (path != "-") {
    file.open(path);
    if (!file) {
      std::fprintf(stderr, "quintrel-replay: cannot open %s\n", path.c_str());
      return 2;
    }
    input = &file;
  }

  std::string error;
  const auto commands = quintrel::TraceReplay::parse(*input, error);
  if (!commands) {
    std::fprintf(stderr, "quintrel-replay: %s:%s\n", name.c_str(), error.c_str());
    return 2;
  }
  for (const auto& line : quintrel::TraceReplay::run(*commands)) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}
