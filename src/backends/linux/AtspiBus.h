#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct DBusConnection;
struct DBusMessage;
struct DBusMessageIter;

namespace quintrel {

// One object on the accessibility bus: its application's bus name and its object path.
struct AtspiObject {
  std::string bus;
  std::string path;
  bool operator==(const AtspiObject&) const = default;
};

// The session's accessibility bus (AT-SPI 2), spoken to directly over D-Bus. Every read is one
// synchronous method call bounded by a time-out; nothing is cached and no signal is listened
// to. Thread-safe: calls from several threads run side by side on the one connection.
//
// An application that lets a call time out is taken for hung: calls to it fail at once for a
// while, so one frozen program cannot hold a walk of its tree for a time-out per element.
// Calls to this program's own elements fail at once too: a toolkit answers them on the main
// thread, which may be the caller.
class AtspiBus {
 public:
  struct Timing {
    std::chrono::milliseconds call{500};
    std::chrono::milliseconds hungFor{5000};
  };

  // Asks the session bus for the accessibility bus and connects to it. Turns the desktop's
  // accessibility switch on (org.a11y.Status IsEnabled) for toolkits that expose their
  // windows only then. Absent, with `error` saying why, when there is no session bus or no
  // accessibility bus on it.
  static std::unique_ptr<AtspiBus> connect(Timing timing, std::string& error);
  ~AtspiBus();
  AtspiBus(const AtspiBus&) = delete;
  AtspiBus& operator=(const AtspiBus&) = delete;

  // The registry's root: its children are the applications.
  static AtspiObject desktop();

  std::optional<std::uint32_t> role(const AtspiObject& object);
  // The state bits, the protocol's first word in the low half.
  std::optional<std::uint64_t> states(const AtspiObject& object);
  std::optional<std::vector<AtspiObject>> children(const AtspiObject& object);
  std::optional<AtspiObject> parent(const AtspiObject& object);
  std::optional<std::string> name(const AtspiObject& object);
  std::optional<std::string> description(const AtspiObject& object);
  std::optional<std::map<std::string, std::string>> attributes(const AtspiObject& object);
  // x, y, width and height in screen coordinates; the toolkit answers INT_MIN for the corner
  // of an element that is not on screen.
  std::optional<std::array<std::int32_t, 4>> extents(const AtspiObject& object);
  std::optional<std::string> text(const AtspiObject& object);
  std::optional<std::vector<std::string>> actionNames(const AtspiObject& object);
  bool doAction(const AtspiObject& object, std::int32_t index);
  std::optional<AtspiObject> accessibleAtPoint(const AtspiObject& object, std::int32_t x, std::int32_t y);
  // The first focused element below the object, in one query of its Collection interface.
  std::optional<AtspiObject> focusedDescendant(const AtspiObject& object);
  // The process owning a bus name; kept, since a unique name is never given out again.
  std::optional<std::int32_t> processId(const std::string& bus);
  // Whether the bus name still has an owner (the application still runs).
  bool hasOwner(const std::string& bus);

 private:
  struct MessageUnref {
    void operator()(DBusMessage* message) const;
  };
  using Message = std::unique_ptr<DBusMessage, MessageUnref>;
  using Append = std::function<void(DBusMessageIter&)>;

  AtspiBus(DBusConnection* connection, Timing timing);
  // The reply, or null on any failure (an invalid name or path, an error reply, a time-out).
  Message call(const AtspiObject& target, const char* interface, const char* method, const Append& append = {});
  Message property(const AtspiObject& object, const char* name);
  std::optional<std::string> stringProperty(const AtspiObject& object, const char* name);
  bool isHung(const std::string& bus);
  void markHung(const std::string& bus);
  // Around every blocking call on the connection. A reply waits in the connection's incoming
  // queue until the thread that asked for it takes it, so what else is queued there (the bus's
  // greetings, late answers to calls that timed out) is dropped only once no call is waiting:
  // dropping it while another thread waits could drop that thread's reply, which then sees a
  // time-out and takes a live application for hung.
  void beginCall();
  void endCall();

  DBusConnection* connection_;
  Timing timing_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::chrono::steady_clock::time_point> hungUntil_;
  std::unordered_map<std::string, std::int32_t> processIds_;
  std::size_t callsWaiting_ = 0;
};

}  // namespace quintrel
