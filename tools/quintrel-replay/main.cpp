// quintrel-replay: runs a trace of keys, touches and seek commands through the program's
// pipelines on the simulated machine and prints what the machine observed; or plays
// recordings of real keyboards through the Linux keyboard backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/linux/EvemuParser.h"
#include "backends/linuxreplay/EvemuReplay.h"
#include "backends/sim/TraceReplay.h"
#include "base/BoundedFile.h"
#include "settings/JsonSettingsStore.h"
#include "settings/MemorySettingsStore.h"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: quintrel-replay [TRACE]\n"
               "       quintrel-replay [--store PATH] [--start SECONDS] --evemu [--at SECONDS] FILE...\n"
               "Reads the trace from TRACE, or from standard input when TRACE is absent or "
               "\"-\".\nCommands run as their lines arrive.\n\n"
               "With --evemu, plays keyboard recordings in the evemu-record text format through\n"
               "the Linux keyboard backend and the keyboard pipeline in virtual time, with the\n"
               "settings of the document at PATH (the user's own settings by default; never\n"
               "written), and prints every key written to the virtual keyboard as\n"
               "\"T out KEY_NAME VALUE\" (1 down, 0 up, 2 autorepeat). Each FILE is one keyboard;\n"
               "all times are on one clock. A keyboard is plugged in at 0 s, or at the time\n"
               "--at gives just before its FILE; the program starts at --start (0 s by default)\n"
               "and takes 0.4 s to start, so keys held then reach the desktop, not the program.\n\n"
               "Exit status: 0 on success, 1 when the output cannot be written, 2 for a bad\n"
               "command line, trace, recording or settings document (what ran before a bad\n"
               "trace line is printed).\n\n%s",
               quintrel::TraceReplay::kTraceFormat);
}

// A keyboard recording of a whole working day stays far below this.
constexpr std::size_t kRecordingLimit = 64u << 20;

// Accepts a number only if it fills the whole text and lies from 0 up to, but not including,
// 1000000. "1.5s" fails on the leftover "s", an empty text because nothing was converted, and
// "nan" and "inf" on the range. out is overwritten even when the answer is false.
bool seconds(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && out >= 0 && out < 1e6;
}

// Handles the --evemu form of the command line. The position of --evemu matters: --store and
// --start count only before it, --at and files only after it. Recordings are read and parsed while
// the arguments are walked, so a bad one ends the run before anything is played.
int replayEvemu(int argc, char** argv) {
  using quintrel::EvemuReplay;
  std::string storePath = quintrel::JsonSettingsStore::defaultPath().string();
  double startAt = 0.0;
  double nextPlug = 0.0;
  bool evemu = false;
  std::vector<EvemuReplay::Keyboard> keyboards;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that lacks its value matches none of the branches that need one and ends at the
    // usage text.
    const bool hasValue = i + 1 < argc;
    if (arg == "--store" && hasValue && !evemu) {
      storePath = argv[++i];
    } else if (arg == "--start" && hasValue && !evemu) {
      if (!seconds(argv[++i], startAt)) {
        std::fprintf(stderr, "quintrel-replay: --start needs seconds, not \"%s\"\n", argv[i]);
        return 2;
      }
    } else if (arg == "--evemu" && !evemu) {
      evemu = true;
    } else if (arg == "--at" && hasValue && evemu) {
      // The index moves on inside the call, so argv[i] in the message below is the rejected value.
      if (!seconds(argv[++i], nextPlug)) {
        std::fprintf(stderr, "quintrel-replay: --at needs seconds, not \"%s\"\n", argv[i]);
        return 2;
      }
    } else if (evemu && arg.rfind("--", 0) != 0) {
      // Only a leading "--" rules out a file name here; "-keys" is opened as a recording.
      std::string error;
      // The limit is 64 << 20, or 67108864 bytes, for each file.
      const auto text = quintrel::readFileAtMost(arg, kRecordingLimit, error);
      if (!text) {
        std::fprintf(stderr, "quintrel-replay: %s\n", error.c_str());
        return 2;
      }
      auto recording = quintrel::EvemuParser::parse(*text, error);
      if (!recording) {
        // "line N: what" becomes "FILE:N: what".
        std::fprintf(stderr, "quintrel-replay: %s:%s\n", arg.c_str(), error.substr(5).c_str());
        return 2;
      }
      keyboards.push_back({arg, std::move(*recording), nextPlug});
      // A plug time serves one file: with "--at 2 a b", a is plugged in at 2 s and b at 0 s.
      nextPlug = 0.0;
    } else {
      usage(stderr);
      return 2;
    }
  }
  // Reached with "--evemu" alone, or when no file follows it.
  if (keyboards.empty()) {
    usage(stderr);
    return 2;
  }

  // The document is read, never written: a copy of its values goes to memory.
  std::ifstream document(storePath);
  // A document that cannot be opened is no error here, so a user without saved settings can still
  // replay.
  if (document) {
    std::ostringstream text;
    text << document.rdbuf();
    // The last argument turns exceptions off; broken JSON comes back as a discarded value instead.
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      std::fprintf(stderr, "quintrel-replay: %s: not a settings document (not a JSON object)\n",
                   storePath.c_str());
      return 2;
    }
  }
  std::string problem;
  // The callback keeps just the latest line the store reports. It is printed as a warning further
  // down, and the replay still goes ahead.
  quintrel::JsonSettingsStore file([&](const std::string& line) { problem = line; }, storePath);
  quintrel::MemorySettingsStore settings;
  for (const auto& [key, value] : file.entries()) settings.setValue(key, value);
  if (!problem.empty()) std::fprintf(stderr, "quintrel-replay: %s\n", problem.c_str());

  for (const auto& line : EvemuReplay::run(keyboards, settings, startAt)) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  // Output is buffered, so a full disk may show only when it is flushed; ferror also catches a
  // write that failed earlier.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "quintrel-replay: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace

// Chooses between the two modes, then runs a trace. --evemu is looked for in every position before
// anything else, so "--help --evemu" goes to replayEvemu, which rejects it with the usage text and
// status 2.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--evemu") == 0) return replayEvemu(argc, argv);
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
    std::error_code ignored;
    // On Linux a directory can be opened for reading and fails only when read, which would look
    // like an empty trace. If the check itself fails, the answer is false and opening the file
    // reports the trouble.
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
  // Tested before the trace's own result, so lost output gives status 1 even when the trace was
  // bad as well.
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
