#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel {

class TraceReplayWorld;

// One parsed trace command of a family other than the keyboard's (touch, seek, ...). The family's
// parser makes it; the replay runs it on the world.
class TraceAction {
 public:
  virtual ~TraceAction() = default;
  virtual void run(TraceReplayWorld& world) const = 0;
  // True for commands that describe the machine as it is at launch (as `set` and `layout` do);
  // any other command runs start-up first.
  virtual bool runsBeforeStart() const { return false; }
};

// Parses the verbs of one command family. One parser serves one whole trace, so it may
// remember what earlier lines said (a device connected, ...).
class TraceFamilyParser {
 public:
  virtual ~TraceFamilyParser() = default;
  virtual bool handles(std::string_view verb) const = 0;
  // The command of one line split into words (the verb first), with the line's text after the
  // verb for commands whose last argument is free text; null with `error` set to what is wrong
  // (without the line number).
  virtual std::shared_ptr<const TraceAction> parse(const std::vector<std::string>& words,
                                                   std::string_view rest, std::string& error) = 0;
};

}  // namespace quintrel
