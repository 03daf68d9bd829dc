// quintrel-replay: runs a trace of keys, touches and seek commands through the program's
// pipelines on the simulated machine and prints what the machine observed. A touchpad's
// evdev recording replays the same way, as the contact frames its decoding gives.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "backends/linux/EvemuParser.h"
#include "backends/linux/EvemuTouchTrace.h"
#include "backends/sim/TraceReplay.h"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: quintrel-replay [TRACE]\n"
               "       quintrel-replay --evemu RECORDING [--frames]\n"
               "Reads the trace from TRACE, or from standard input when TRACE is absent or "
               "\"-\".\n"
               "--evemu replays a touchpad recorded with evemu-record: its contact frames go "
               "through the\ntouch side as a trace (device, then one frame line per SYN_REPORT); "
               "--frames prints that\ntrace instead of running it.\n"
               "Exit status: 0 on success, 2 for a bad command line, trace or recording.\n\n%s",
               quintrel::TraceReplay::kTraceFormat);
}

bool readAll(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream buffer;
  buffer << file.rdbuf();
  text = buffer.str();
  return true;
}

int runTrace(std::istream& input, const std::string& name) {
  std::string error;
  const auto commands = quintrel::TraceReplay::parse(input, error);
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

int replayRecording(const std::string& path, bool framesOnly) {
  std::string text;
  if (!readAll(path, text)) {
    std::fprintf(stderr, "quintrel-replay: cannot open %s\n", path.c_str());
    return 2;
  }
  std::string error;
  const auto recording = quintrel::EvemuParser::parse(text, error);
  if (!recording) {
    std::fprintf(stderr, "quintrel-replay: %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  const auto trace = quintrel::EvemuTouchTrace::fromRecording(*recording, error);
  if (!trace) {
    std::fprintf(stderr, "quintrel-replay: %s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  if (framesOnly) {
    std::fwrite(trace->data(), 1, trace->size(), stdout);
    return 0;
  }
  std::istringstream input(*trace);
  return runTrace(input, path + " (as a trace)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--evemu") == 0) {
    const bool frames = argc == 4 && std::strcmp(argv[3], "--frames") == 0;
    if (argc < 3 || argc > 4 || (argc == 4 && !frames)) {
      usage(stderr);
      return 2;
    }
    return replayRecording(argv[2], frames);
  }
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
  return runTrace(*input, name);
}
