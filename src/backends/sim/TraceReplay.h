#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sim/SimMachine.h"
#include "backends/sim/TraceAction.h"

namespace quintrel {

// Feeds a text trace through the real pipelines on the simulated machine, in virtual time, and
// returns what the simulated world observed (see kTraceFormat). The keyboard verbs are parsed
// and run here; the verbs of other families by their own parsers (TraceFamilyParser), each
// command then running on one TraceReplayWorld.
class TraceReplay {
 public:
  static const char* const kTraceFormat;

  struct Command {
    enum class Kind { set, layout, keyboard, down, up, tap, click, wait, post, remap, wake, family };
    Kind kind = Kind::wait;
    int line = 0;
    std::string key;    // set: the key; layout: the identifier; post: the notification
    std::string value;  // set: the value text
    HidUsage usage = 0;
    HidUsagePage page = HidPage::keyboard;
    double seconds = 0.0;
    SimMachine::MouseButton button = SimMachine::MouseButton::left;
    std::optional<bool> buttonDown;  // click: none for both
    std::optional<bool> postObject;  // post: an optional Boolean object
    std::int64_t vendor = 0;
    std::int64_t product = 0;
    std::uint64_t location = 0;
    std::shared_ptr<const TraceAction> action;  // family: the command another family parsed
  };

  // The longest line a trace may have, and the longest text of one command.
  static constexpr std::size_t kMaxLineBytes = 64 * 1024;

  // Reads a trace one line at a time; values are checked by a scratch registry, so a bad one
  // is found before it runs.
  class Reader {
   public:
    Reader();
    ~Reader();
    // False with `error` set to "LINE: what is wrong" for a bad line; otherwise `command` is
    // the line's command, or nothing for a blank or comment line.
    bool parseLine(std::string text, std::optional<Command>& command, std::string& error);

   private:
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
    int lineNumber_ = 0;
  };

  // Runs commands one after another on one simulated machine.
  class Runner {
   public:
    Runner();
    ~Runner();
    void run(const Command& command);
    // At the end of a trace: starts the program if no command did.
    void finish();
    // The observations made since the last call; the runner forgets them, so a long trace
    // keeps its memory flat.
    std::vector<std::string> takeObservations();

   private:
    std::unique_ptr<TraceReplayWorld> world_;
  };

  // The commands of a trace, or none with `error` set to "LINE: what is wrong".
  static std::optional<std::vector<Command>> parse(std::istream& input, std::string& error);
  // The parsers of the other command families, fresh for one trace.
  static std::vector<std::unique_ptr<TraceFamilyParser>> familyParsers();
  // Runs parsed commands and returns the observations, one line each.
  static std::vector<std::string> run(const std::vector<Command>& commands);
  // Reads, runs and prints a trace line by line, so input without an end (a pipe) runs as it
  // arrives. False, with `error` set to "LINE: what is wrong", at the first bad line (what ran
  // before it is printed).
  static bool stream(std::istream& input, std::ostream& output, std::string& error);
};

}  // namespace quintrel
