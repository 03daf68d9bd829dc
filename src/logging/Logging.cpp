/*
 * Fans each log message out to a shared list of destinations. Changes copy the list under the
 * mutex and swap in the new one, while emit takes a snapshot and dispatches with the mutex
 * released. Waiting means running an empty block synchronously on a destination's queue, behind
 * the work already queued there. functionName is plain text parsing and shares no state with the
 * rest.
 */
#include "logging/Logging.h"

#include <algorithm>
#include <sstream>
#include <thread>
#include <utility>

namespace quintrel {

Logging::Logging(Runtime& runtime)
    : runtime_(runtime), destinations_(std::make_shared<const DestinationList>()) {}

Logging::~Logging() { flush(); }

// The returned pointer keeps the list and its destinations alive even if another thread replaces
// the list meanwhile.
std::shared_ptr<const Logging::DestinationList> Logging::snapshot() const {
  std::lock_guard lock(mutex_);
  return destinations_;
}

bool Logging::addDestination(std::shared_ptr<BaseDestination> destination) {
  if (!destination) return false;
  std::lock_guard lock(mutex_);
  // Duplicates are found by pointer, so two separate objects with equal settings both get in.
  if (std::find(destinations_->begin(), destinations_->end(), destination) !=
      destinations_->end()) {
    return false;
  }
  // The mutex stays held from this copy to the swap; otherwise two simultaneous additions could
  // lose one.
  auto list = std::make_shared<DestinationList>(*destinations_);
  list->push_back(std::move(destination));
  destinations_ = std::move(list);
  return true;
}

bool Logging::removeDestination(const std::shared_ptr<BaseDestination>& destination) {
  {
    std::lock_guard lock(mutex_);
    auto list = std::make_shared<DestinationList>(*destinations_);
    const auto found = std::find(list->begin(), list->end(), destination);
    // Also covers a null argument, since addDestination never stores null, so the wait below has a
    // real object.
    if (found == list->end()) return false;
    list->erase(found);
    destinations_ = std::move(list);
  }
  // Let it finish the lines it was given before the caller lets it go.
  destination->queue().sync([] {});
  return true;
}

void Logging::removeAllDestinations() {
  std::shared_ptr<const DestinationList> removed;
  {
    std::lock_guard lock(mutex_);
    // The replacement is an empty list, not null, because readers dereference the snapshot
    // unchecked.
    removed = std::exchange(destinations_, std::make_shared<const DestinationList>());
  }
  for (const auto& destination : *removed) destination->queue().sync([] {});
}

std::size_t Logging::countDestinations() const { return snapshot()->size(); }

void Logging::flush() {
  for (const auto& destination : *snapshot()) destination->queue().sync([] {});
}

bool Logging::isLogged(Level level) const {
  const auto list = snapshot();
  return std::any_of(list->begin(), list->end(), [level](const auto& destination) {
    // Filters see the message itself, and a tracing destination reports every decision,
    // so either needs the message evaluated.
    return destination->debugPrint || !destination->filters.empty() ||
           destination->shouldLevelBeLogged(level);
  });
}

void Logging::emit(Level level, std::string message, std::optional<LogContext> context,
                   const std::source_location& where) {
  const auto list = snapshot();
  // The list may have been emptied since isLogged took its own snapshot, and back() below needs an
  // element.
  if (list->empty()) return;
  LogEntry entry{level,
                 std::move(message),
                 currentThreadName(),
                 where.file_name(),
                 functionName(where.function_name()),
                 where.line(),
                 std::move(context),
                 runtime_.clock().now()};
  // Every destination but the last gets the entry as an lvalue; the last may take over its
  // strings. With three, indexes 0 and 1 run here.
  for (std::size_t i = 0; i + 1 < list->size(); ++i) (*list)[i]->dispatch(entry);
  list->back()->dispatch(std::move(entry));
}

std::string Logging::currentThreadName() {
  if (runtime_.mainQueue().isCurrent()) return "main";
  std::ostringstream name;
  name << "thread-" << std::this_thread::get_id();
  return name.str();
}

// Finds where the parameter list opens, then where the last name before it starts. In "int
// ns::Widget::resize(int, int) const" the start moves to 4, 8 and 16, leaving "resize".
std::string Logging::functionName(std::string_view signature) {
  // "void f(T) [with T = int]": the note is not part of the name.
  if (const auto with = signature.find(" [with "); with != std::string_view::npos) {
    signature = signature.substr(0, with);
  }
  const auto isWordStart = [&](std::size_t i) {
    return i == 0 || signature[i - 1] == ':' || signature[i - 1] == ' ';
  };
  // The "(" that opens the parameter list: the first one outside template arguments that is
  // not part of an operator's name or an anonymous namespace.
  std::size_t open = std::string_view::npos;
  int depth = 0;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    const std::string_view tail = signature.substr(i);
    if (tail.starts_with("operator") && isWordStart(i)) {
      i += 8;
      if (signature.substr(i).starts_with("()")) {
        // Steps onto the ")", so in "operator()(int)" the next "(" examined is the one at index
        // 10.
        i += 1;
        continue;
      }
      // Operator symbols are skipped so that "operator<<" does not raise the template depth and
      // hide the "(" after it.
      while (i < signature.size() && std::string_view("<>=!+-*/%&|^~[],").find(signature[i]) !=
                                         std::string_view::npos) {
        ++i;
      }
      --i;
      continue;
    }
    if (tail.starts_with("(anonymous namespace)")) {
      // The loop's own increment makes this 21, the length of the matched text.
      i += 20;
      continue;
    }
    const char c = signature[i];
    if (c == '<') {
      ++depth;
    } else if (c == '>') {
      depth = std::max(0, depth - 1);
    } else if (c == '(' && depth == 0) {
      open = i;
      break;
    }
  }
  const std::string_view head = signature.substr(0, open);
  // The name starts after the last scope separator or space outside template arguments.
  std::size_t start = 0;
  depth = 0;
  for (std::size_t i = 0; i < head.size(); ++i) {
    // Stopping here keeps the space in "operator bool" from being taken as the start of the name.
    if (head.substr(i).starts_with("operator") && isWordStart(i)) break;
    const char c = head[i];
    if (c == '<') {
      ++depth;
    } else if (c == '>') {
      depth = std::max(0, depth - 1);
    } else if (depth == 0 && c == ' ') {
      start = i + 1;
    } else if (depth == 0 && c == ':' && i + 1 < head.size() && head[i + 1] == ':') {
      start = i + 2;
      ++i;
    }
  }
  return std::string(head.substr(start));
}

}  // namespace quintrel
