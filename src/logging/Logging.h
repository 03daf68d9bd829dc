#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Runtime.h"
#include "logging/BaseDestination.h"
#include "logging/ConsoleDestination.h"
#include "logging/FileDestination.h"
#include "logging/LogEntry.h"
#include "logging/WindowDestination.h"

namespace quintrel {

// A message given as text, or as a callable returning text that runs only when some
// destination will write the message.
template <typename M>
concept LogMessage =
    std::convertible_to<M, std::string_view> ||
    (std::invocable<M&> && std::convertible_to<std::invoke_result_t<M&>, std::string>);

// The logger. The application's context owns one and hands `Logging&` to whoever logs.
// Every message goes to each destination; each decides by level and writes on its queue.
//
//   log.info("Seek started");
//   log.debug([&] { return describe(matches); }, matches.size());
//
// The caller's file, function and line are filled in at the call site, the time from the
// runtime's clock when the call is made, and the thread name ("$T") is "main" on the main
// queue and "thread-<id>" elsewhere. A lazy message runs once, on the caller's thread, so it
// may capture locals by reference. Thread-safe.
class Logging {
 public:
  using Level = LogLevel;

  explicit Logging(Runtime& runtime);
  // Waits for the destinations' queues to write what they were given.
  ~Logging();
  Logging(const Logging&) = delete;
  Logging& operator=(const Logging&) = delete;

  Runtime& runtime() { return runtime_; }

  // False when the destination is already there.
  bool addDestination(std::shared_ptr<BaseDestination> destination);
  // Waits for the destination's queue before letting it go; false when it was not there.
  bool removeDestination(const std::shared_ptr<BaseDestination>& destination);
  void removeAllDestinations();
  std::size_t countDestinations() const;

  // Waits until every destination's queue has written what it was given.
  void flush();

  // True when at least one destination would write a message of this level.
  bool isLogged(Level level) const;

  template <LogMessage M>
  void verbose(M&& message, std::optional<LogContext> context = std::nullopt,
               std::source_location where = std::source_location::current()) {
    custom(Level::verbose, std::forward<M>(message), std::move(context), where);
  }
  template <LogMessage M>
  void debug(M&& message, std::optional<LogContext> context = std::nullopt,
             std::source_location where = std::source_location::current()) {
    custom(Level::debug, std::forward<M>(message), std::move(context), where);
  }
  template <LogMessage M>
  void info(M&& message, std::optional<LogContext> context = std::nullopt,
            std::source_location where = std::source_location::current()) {
    custom(Level::info, std::forward<M>(message), std::move(context), where);
  }
  template <LogMessage M>
  void warning(M&& message, std::optional<LogContext> context = std::nullopt,
               std::source_location where = std::source_location::current()) {
    custom(Level::warning, std::forward<M>(message), std::move(context), where);
  }
  template <LogMessage M>
  void error(M&& message, std::optional<LogContext> context = std::nullopt,
             std::source_location where = std::source_location::current()) {
    custom(Level::error, std::forward<M>(message), std::move(context), where);
  }

  template <LogMessage M>
  void custom(Level level, M&& message, std::optional<LogContext> context = std::nullopt,
              std::source_location where = std::source_location::current()) {
    if (!isLogged(level)) return;
    if constexpr (std::convertible_to<M, std::string_view>) {
      emit(level, std::string(std::string_view(message)), std::move(context), where);
    } else {
      emit(level, std::string(std::invoke(message)), std::move(context), where);
    }
  }

  // The bare function name in a compiler's function signature:
  // "int ns::Widget::resize(int, int) const" gives "resize".
  static std::string functionName(std::string_view signature);

 private:
  using DestinationList = std::vector<std::shared_ptr<BaseDestination>>;

  void emit(Level level, std::string message, std::optional<LogContext> context,
            const std::source_location& where);
  std::shared_ptr<const DestinationList> snapshot() const;
  std::string currentThreadName();

  Runtime& runtime_;
  mutable std::mutex mutex_;
  // Replaced, never changed in place, so a message reads the list without holding the lock.
  std::shared_ptr<const DestinationList> destinations_;
};

}  // namespace quintrel
