// quintrel-replay: runs a trace of keys, touches and seek commands through the program's
// pipelines on the simulated machine and prints what the machine observed.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "backends/sim/TraceReplay.h"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: quintrel-replay [TRACE]\n"
               "Reads the trace from TRACE, or from standard input when TRACE is absent or "
               "\"-\".\nCommands run as their lines arrive. Exit status: 0 on success, 1 when the output cannot\n"
               "be written, 2 for a bad command line or trace (what ran before the bad line is\n"
               "printed).\n\n%s",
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
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
      std::fprintf(stderr, "quintrel-replay: %s is a directory, not a trace\n", path.c_str());
      return 2;
    }
    file.open(path);
    if (!file) {
      std::fprintf(stderr, "quintrel-replay: cannot open %s\n", path.c_str());
      return 2;
    }
    input = &file;
  }

  std::string error;
  const bool ok = quintrel::TraceReplay::stream(*input, std::cout, error);
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "quintrel-replay: cannot write the output\n");
    return 1;
  }
  if (!ok) {
    std::fprintf(stderr, "quintrel-replay: %s:%s\n", name.c_str(), error.c_str());
    return 2;
  }
  return 0;
}
