#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Clock.h"
#include "base/Runtime.h"
#include "base/Scheduler.h"
#include "logging/DateFormatter.h"
#include "logging/LogEntry.h"

namespace quintrel {

// Where log lines go. Decides by level whether to write a message, formats it by its own
// format string and writes it on its own serial queue. Configure the fields before adding
// the destination to a logger: the queue reads them without a lock.
class BaseDestination : public std::enable_shared_from_this<BaseDestination> {
 public:
  static constexpr std::string_view kDefaultFormat = "$DHH:mm:ss.SSS$d $C$L$c $N.$F:$l - $M";

  // Receives one line of text without its line feed.
  using LineSink = std::function<void(std::string_view line)>;
  // Returns true to let the entry through. Every filter must accept it.
  using Filter = std::function<bool(const LogEntry& entry)>;

  // One string per level, e.g. the words put in for "$L".
  struct PerLevel {
    std::string verbose, debug, info, warning, error;
    const std::string& operator[](LogLevel level) const;
    std::string& operator[](LogLevel level);
  };
  struct LevelString : PerLevel {
    LevelString() : PerLevel{"VERBOSE", "DEBUG", "INFO", "WARNING", "ERROR"} {}
  };
  struct LevelColor : PerLevel {};

  explicit BaseDestination(Runtime& runtime);
  virtual ~BaseDestination();
  BaseDestination(const BaseDestination&) = delete;
  BaseDestination& operator=(const BaseDestination&) = delete;

  // Tokens after "$": I L M T N n F l D d U Z z C c X, an optional width before the token
  // ("$-7L" pads to 7 on the right, "$7L" on the left); "$J" at the start gives JSON.
  std::string format{kDefaultFormat};
  // True: format and write on the queue without waiting; false: the caller waits.
  bool asynchronously = true;
  LogLevel minLevel = LogLevel::verbose;
  LevelString levelString;
  LevelColor levelColor;  // put in for "$C" after `escape`
  std::string reset;      // put in for "$c"
  std::string escape;
  // Applied after the level test; none are set by the application itself.
  std::vector<Filter> filters;
  DateFormatter formatter;  // "$D" uses its zone (local by default), "$Z" UTC
  Date startDate;           // origin of the "$U" up-time; the creation time
  // Prints why each message was or was not written.
  bool debugPrint = false;
  // Notices of the destination itself (trace and failure texts). Standard output by default.
  LineSink standardOutput;

  Scheduler& queue() { return *queue_; }
  // "Logging-" followed by a fresh UUID.
  const std::string& queueLabel() const { return queueLabel_; }

  // The level test alone; what the logger asks before it evaluates a message.
  bool shouldLevelBeLogged(LogLevel level) const { return level >= minLevel; }
  // The level test and the filters, with the debugPrint traces.
  bool shouldBeLogged(const LogEntry& entry) const;

  // Takes one entry from the logger: tests it, then sends it on the queue.
  void dispatch(LogEntry entry);
  // Formats the entry and writes it. Runs on the queue.
  void send(const LogEntry& entry);

  // The entry rendered by `format`; empty when it cannot be rendered (the reason is printed).
  std::optional<std::string> formatted(const LogEntry& entry) const;
  // The JSON form of "$J".
  std::optional<std::string> formattedJson(const LogEntry& entry) const;

 protected:
  // Writes one formatted line (no line feed). Runs on the queue.
  virtual void write(const LogEntry& entry, const std::string& line) = 0;

  // Sets escape, reset and level colours to the 256-colour terminal scheme, or clears them.
  void applyTerminalColors(bool on);
  void print(std::string_view line) const;

  Runtime& runtime_;

 private:
  std::string queueLabel_;
  std::unique_ptr<Scheduler> queue_;
};

// The standard output, one line per call; safe from any thread.
void writeLineToStandardOutput(std::string_view line);
void writeLineToStandardError(std::string_view line);

}  // namespace quintrel
