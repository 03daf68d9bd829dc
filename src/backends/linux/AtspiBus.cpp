#include "backends/linux/AtspiBus.h"

#include <dbus/dbus.h>
#include <unistd.h>

namespace quintrel {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kNullPath = "/org/a11y/atspi/null";
// Starting the accessibility bus on first use takes a moment.
constexpr int kLaunchTimeoutMs = 5000;

// Pairs the set-up and release that libdbus asks for around a DBusError. The library also wants
// the error unset when it is passed in, so one object may serve several calls only if the code
// stops at the first failure, as connect() does.
struct ErrorText {
  DBusError error;
  ErrorText() { dbus_error_init(&error); }
  ~ErrorText() { dbus_error_free(&error); }
  std::string text() const { return error.message ? error.message : "unknown error"; }
};

// In a reply the bus name is an ordinary string, so D-Bus itself has not checked its form. The
// null arguments say that the reason for a refusal is not wanted.
bool isValidTarget(const AtspiObject& object) {
  return !object.bus.empty() && dbus_validate_bus_name(object.bus.c_str(), nullptr) &&
         dbus_validate_path(object.path.c_str(), nullptr);
}

// Reads one "(so)" reference where the iterator stands; absent for the protocol's null
// object.
std::optional<AtspiObject> readReference(DBusMessageIter& iter) {
  if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRUCT) return std::nullopt;
  DBusMessageIter fields;
  dbus_message_iter_recurse(&iter, &fields);
  if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_STRING) return std::nullopt;
  const char* bus = nullptr;
  dbus_message_iter_get_basic(&fields, &bus);
  dbus_message_iter_next(&fields);
  if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_OBJECT_PATH) return std::nullopt;
  const char* path = nullptr;
  dbus_message_iter_get_basic(&fields, &path);
  if (std::string(path) == kNullPath) return std::nullopt;
  // Both pointers lead into the message, so the strings are copied here, before the reply is
  // released.
  return AtspiObject{bus, path};
}

// T must be the C type that libdbus uses for the given type code, since the library writes
// straight into the value. Past the last argument the iterator reports an invalid type, so reading
// too far gives an absent result.
template <typename T>
std::optional<T> readBasic(DBusMessageIter& iter, int type) {
  if (dbus_message_iter_get_arg_type(&iter) != type) return std::nullopt;
  T value{};
  dbus_message_iter_get_basic(&iter, &value);
  return value;
}

// Copies the text, so the result may outlive the message it came from.
std::optional<std::string> readString(DBusMessageIter& iter) {
  auto text = readBasic<const char*>(iter, DBUS_TYPE_STRING);
  if (!text) return std::nullopt;
  return std::string(*text);
}

// The iterator on a reply's first argument, or false for an empty reply.
bool firstArgument(DBusMessage* reply, DBusMessageIter& iter) {
  // On false the iterator has not been set up, so callers test this before they touch it.
  return reply && dbus_message_iter_init(reply, &iter);
}

// A method call on the session bus, absent on any failure.
DBusMessage* sessionCall(DBusConnection* session, const char* interface, const char* method,
                         const std::function<void(DBusMessageIter&)>& append, std::string& error) {
  // The destination is fixed; only interface, method and arguments vary. The caller owns the reply
  // and must unref it, and error is written only on failure.
  DBusMessage* request = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", interface, method);
  if (!request) {
    error = "out of memory";
    return nullptr;
  }
  if (append) {
    DBusMessageIter iter;
    dbus_message_iter_init_append(request, &iter);
    append(iter);
  }
  ErrorText failure;
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(session, request, kLaunchTimeoutMs, &failure.error);
  // The request is finished with once the blocking send returns, whether or not a reply came.
  dbus_message_unref(request);
  if (!reply) error = failure.text();
  return reply;
}

// For strings libdbus wants the address of the pointer, not the pointer itself.
void appendStrings(DBusMessageIter& iter, const char* first, const char* second) {
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &first);
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &second);
}

// Turns the desktop's accessibility switch on unless it is on already. Toolkits such as Qt
// and Chromium expose their windows only while it is on; GTK does so regardless.
void enableToolkitAccessibility(DBusConnection* session) {
  // Not reported to the caller: connect() goes on to the accessibility bus whether or not the
  // switch could be read or set.
  std::string error;
  DBusMessage* reply = sessionCall(session, kProperties, "Get",
                                   [](DBusMessageIter& iter) { appendStrings(iter, "org.a11y.Status", "IsEnabled"); },
                                   error);
  DBusMessageIter iter, variant;
  bool enabled = false;
  if (firstArgument(reply, iter) && dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
    dbus_message_iter_recurse(&iter, &variant);
    // Anything but a boolean inside the variant counts as off, so the switch is then set.
    enabled = readBasic<dbus_bool_t>(variant, DBUS_TYPE_BOOLEAN).value_or(false);
  }
  if (reply) dbus_message_unref(reply);
  if (enabled) return;
  reply = sessionCall(session, kProperties, "Set",
                      [](DBusMessageIter& iter) {
                        appendStrings(iter, "org.a11y.Status", "IsEnabled");
                        DBusMessageIter value;
                        // The "b" announces the variant's content and must match the boolean
                        // appended below. The container has to be closed before the message is
                        // sent.
                        dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "b", &value);
                        // A D-Bus boolean is 32 bits wide in libdbus, so a C++ bool could not be
                        // passed by address here.
                        const dbus_bool_t on = TRUE;
                        dbus_message_iter_append_basic(&value, DBUS_TYPE_BOOLEAN, &on);
                        dbus_message_iter_close_container(&iter, &value);
                      },
                      error);
  if (reply) dbus_message_unref(reply);
}

}  // namespace

void AtspiBus::MessageUnref::operator()(DBusMessage* message) const { dbus_message_unref(message); }

// Returns null with error filled in if any needed step fails. The session connection serves only
// to find the address and set the switch; the returned object keeps the accessibility connection
// alone.
std::unique_ptr<AtspiBus> AtspiBus::connect(Timing timing, std::string& error) {
  // Has libdbus guard its own data with locks, since several threads may use one connection.
  // Calling it again does no harm.
  dbus_threads_init_default();
  ErrorText failure;
  // Private, because a shared connection may be in use elsewhere in the process and must not be
  // closed by one of its users.
  DBusConnection* session = dbus_bus_get_private(DBUS_BUS_SESSION, &failure.error);
  if (!session) {
    error = "no session bus: " + failure.text();
    return nullptr;
  }
  // By default libdbus ends the process when a bus connection is lost. With this off, later calls
  // merely fail.
  dbus_connection_set_exit_on_disconnect(session, FALSE);
  std::string address;
  std::string callError;
  if (DBusMessage* reply = sessionCall(session, "org.a11y.Bus", "GetAddress", {}, callError)) {
    DBusMessageIter iter;
    // A reply without a string leaves the address empty, which is reported below like a failed
    // call, only without a detail.
    if (firstArgument(reply, iter)) address = readString(iter).value_or("");
    dbus_message_unref(reply);
  }
  // This needs the session connection, so it comes before the close.
  if (!address.empty()) enableToolkitAccessibility(session);
  // A private connection must be closed before its last reference is dropped.
  dbus_connection_close(session);
  dbus_connection_unref(session);
  if (address.empty()) {
    error = "no accessibility bus on the session bus (is at-spi2-core installed?)" +
            (callError.empty() ? std::string() : ": " + callError);
    return nullptr;
  }

  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &failure.error);
  if (!connection) {
    error = "cannot connect to the accessibility bus: " + failure.text();
    return nullptr;
  }
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  // Opening by address gives only a bare connection. Registering says hello to the bus and obtains
  // a unique name, without which the bus carries no calls.
  if (!dbus_bus_register(connection, &failure.error)) {
    error = "the accessibility bus refused this program: " + failure.text();
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return nullptr;
  }
  // From here the new object owns the connection, and its destructor closes it.
  return std::unique_ptr<AtspiBus>(new AtspiBus(connection, timing));
}

AtspiBus::AtspiBus(DBusConnection* connection, Timing timing) : connection_(connection), timing_(timing) {}

// Close comes before unref, as the connection is private. No thread may still be inside a call
// when this runs.
AtspiBus::~AtspiBus() {
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
}

AtspiObject AtspiBus::desktop() { return {"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"}; }

// Tells whether a program is still being left alone after a timeout. An expired entry is removed
// here, so the next call tries the program again.
bool AtspiBus::isHung(const std::string& bus) {
  std::lock_guard lock(mutex_);
  const auto it = hungUntil_.find(bus);
  if (it == hungUntil_.end()) return false;
  if (std::chrono::steady_clock::now() < it->second) return true;
  hungUntil_.erase(it);
  return false;
}

void AtspiBus::markHung(const std::string& bus) {
  std::lock_guard lock(mutex_);
  // A second timeout replaces the old limit with a later one. The steady clock keeps the pause
  // right even if the system time is changed.
  hungUntil_[bus] = std::chrono::steady_clock::now() + timing_.hungFor;
}

void AtspiBus::beginCall() {
  std::lock_guard lock(mutex_);
  ++callsWaiting_;
}

void AtspiBus::endCall() {
  std::lock_guard lock(mutex_);
  if (--callsWaiting_ > 0) return;
  // No call can start sending while the lock is held, so no reply is on its way.
  while (DBusMessage* stray = dbus_connection_pop_message(connection_)) dbus_message_unref(stray);
}

AtspiBus::Message AtspiBus::call(const AtspiObject& target, const char* interface, const char* method,
                                 const Append& append) {
  // Names and paths come from other programs' answers: a malformed one is refused here
  // rather than handed to the library, which treats it as a programming error.
  if (!isValidTarget(target) || isHung(target.bus)) return nullptr;
  // This program's own windows answer on its main thread, which may be the one waiting here.
  if (target.bus != DBUS_SERVICE_DBUS && processId(target.bus) == static_cast<std::int32_t>(::getpid())) {
    return nullptr;
  }
  Message request(dbus_message_new_method_call(target.bus.c_str(), target.path.c_str(), interface, method));
  if (!request) return nullptr;
  if (append) {
    DBusMessageIter iter;
    dbus_message_iter_init_append(request.get(), &iter);
    append(iter);
  }
  ErrorText failure;
  beginCall();
  Message reply(dbus_connection_send_with_reply_and_block(connection_, request.get(),
                                                          static_cast<int>(timing_.call.count()), &failure.error));
  endCall();
  if (!reply) {
    if (dbus_error_has_name(&failure.error, DBUS_ERROR_NO_REPLY) ||
        dbus_error_has_name(&failure.error, DBUS_ERROR_TIMEOUT)) {
      markHung(target.bus);
    }
    return nullptr;
  }
  return reply;
}

// The property is read from the Accessible interface, and the reply holds it inside a variant that
// the caller must open.
AtspiBus::Message AtspiBus::property(const AtspiObject& object, const char* name) {
  return call(object, kProperties, "Get", [name](DBusMessageIter& iter) { appendStrings(iter, kAccessible, name); });
}

std::optional<std::string> AtspiBus::stringProperty(const AtspiObject& object, const char* name) {
  Message reply = property(object, name);
  DBusMessageIter iter, variant;
  if (!firstArgument(reply.get(), iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT) {
    return std::nullopt;
  }
  // One level deeper than a plain method reply, because the value sits in the variant.
  dbus_message_iter_recurse(&iter, &variant);
  return readString(variant);
}

std::optional<std::uint32_t> AtspiBus::role(const AtspiObject& object) {
  Message reply = call(object, kAccessible, "GetRole");
  DBusMessageIter iter;
  if (!firstArgument(reply.get(), iter)) return std::nullopt;
  return readBasic<dbus_uint32_t>(iter, DBUS_TYPE_UINT32);
}

// Joins two 32-bit words into one mask, low word first, so bit n of the second word is state 32 +
// n. The words {0x1000, 0x1} give 0x100001000. Fewer than two words make the result absent.
std::optional<std::uint64_t> AtspiBus::states(const AtspiObject& object) {
  Message reply = call(object, kAccessible, "GetState");
  DBusMessageIter iter, words;
  if (!firstArgument(reply.get(), iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
    return std::nullopt;
  }
  dbus_message_iter_recurse(&iter, &words);
  std::uint64_t states = 0;
  for (int word = 0; word < 2; ++word) {
    const auto bits = readBasic<dbus_uint32_t>(words, DBUS_TYPE_UINT32);
    if (!bits) return std::nullopt;
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
    states |= static_cast<std::uint64_t>(*bits) << (32 * word);
    dbus_message_iter_next(&words);
  }
  return states;
}

// Absent means that the call failed; an element without children gives an empty list.
std::optional<std::vector<AtspiObject>> AtspiBus::children(const AtspiObject& object) {
  Message reply = call(object, kAccessible, "GetChildren");
  DBusMessageIter iter, items;
  if (!firstArgument(reply.get(), iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
    return std::nullopt;
  }
  std::vector<AtspiObject> children;
  dbus_message_iter_recurse(&iter, &items);
  // Runs to the end of the array rather than to the first unreadable entry: a null reference is
  // skipped and those after it are still read, so the result can be shorter than the reply.
  while (dbus_message_iter_get_arg_type(&items) != DBUS_TYPE_INVALID) {
    if (auto child = readReference(items)) children.push_back(std::move(*child));
    dbus_message_iter_next(&items);
  }
  return children;
}

std::optional<AtspiObject> AtspiBus::parent(const AtspiObject& object) {
  Message reply = property(object, "Parent");
  DBusMessageIter iter, variant;
  if (!firstArgument(reply.get(), iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT) {
    return std::nullopt;
  }
  dbus_message_iter_recurse(&iter, &variant);
  // The protocol's null object becomes absent here, which is how a walk upwards finds its end.
  return readReference(variant);
}

std::optional<std::string> AtspiBus::name(const AtspiObject& object) { return stringProperty(object, "Name"); }

std::optional<std::string> AtspiBus::description(const AtspiObject& object) {
  return stringProperty(object, "Description");
}

std::optional<std::map<std::string, std::string>> AtspiBus::attributes(const AtspiObject& object) {
  Message reply = call(object, kAccessible, "GetAttributes");
  DBusMessageIter iter, entries;
  if (!firstArgument(reply.get(), iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
    return std::nullopt;
  }
  std::map<std::string, std::string> attributes;
  dbus_message_iter_recurse(&iter, &entries);
  while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    auto key = readString(entry);
    dbus_message_iter_next(&entry);
    auto value = readString(entry);
    // An entry counts only if both halves are strings. If a key comes twice, the later value
    // stays.
    if (key && value) attributes[*key] = *value;
    dbus_message_iter_next(&entries);
  }
  return attributes;
}

// Gives x, y, width and height in that order, measured on the screen rather than within the
// window.
std::optional<std::array<std::int32_t, 4>> AtspiBus::extents(const AtspiObject& object) {
  Message reply = call(object, "org.a11y.atspi.Component", "GetExtents", [](DBusMessageIter& iter) {
    const dbus_uint32_t screen = 0;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &screen);
  });
  DBusMessageIter iter, fields;
  if (!firstArgument(reply.get(), iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRUCT) {
    return std::nullopt;
  }
  dbus_message_iter_recurse(&iter, &fields);
  std::array<std::int32_t, 4> extents{};
  // All four numbers must be there; a shorter reply gives nothing rather than a rectangle padded
  // with zeros.
  for (std::int32_t& value : extents) {
    const auto read = readBasic<dbus_int32_t>(fields, DBUS_TYPE_INT32);
    if (!read) return std::nullopt;
    value = *read;
    dbus_message_iter_next(&fields);
  }
  return extents;
}

std::optional<std::string> AtspiBus::text(const AtspiObject& object) {
  Message reply = call(object, "org.a11y.atspi.Text", "GetText", [](DBusMessageIter& iter) {
    // An end of -1 asks for everything up to the end of the text.
    const dbus_int32_t start = 0, end = -1;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &start);
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &end);
  });
  DBusMessageIter iter;
  if (!firstArgument(reply.get(), iter)) return std::nullopt;
  return readString(iter);
}

std::optional<std::vector<std::string>> AtspiBus::actionNames(const AtspiObject& object) {
  Message reply = call(object, "org.a11y.atspi.Action", "GetActions");
  DBusMessageIter iter, items;
  if (!firstArgument(reply.get(), iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  dbus_message_iter_recurse(&iter, &items);
  while (dbus_message_iter_get_arg_type(&items) == DBUS_TYPE_STRUCT) {
    DBusMessageIter fields;
    dbus_message_iter_recurse(&items, &fields);
    // The name is the first field of each entry. An unreadable one is kept as an empty string,
    // because positions in this list are the indexes that doAction() sends back.
    names.push_back(readString(fields).value_or(""));
    dbus_message_iter_next(&items);
  }
  return names;
}

// True only when the element itself answers true. False also covers a reply that did not arrive in
// time, so it does not prove that the action was not carried out.
bool AtspiBus::doAction(const AtspiObject& object, std::int32_t index) {
  Message reply = call(object, "org.a11y.atspi.Action", "DoAction", [index](DBusMessageIter& iter) {
    const dbus_int32_t i = index;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &i);
  });
  DBusMessageIter iter;
  return firstArgument(reply.get(), iter) && readBasic<dbus_bool_t>(iter, DBUS_TYPE_BOOLEAN).value_or(false);
}

// The point is in screen coordinates, like the rectangle from extents(). Absent covers both a
// failed call and the null object, for nothing found there.
std::optional<AtspiObject> AtspiBus::accessibleAtPoint(const AtspiObject& object, std::int32_t x, std::int32_t y) {
  Message reply = call(object, "org.a11y.atspi.Component", "GetAccessibleAtPoint", [x, y](DBusMessageIter& iter) {
    const dbus_int32_t px = x, py = y;
    const dbus_uint32_t screen = 0;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &px);
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &py);
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &screen);
  });
  DBusMessageIter iter;
  if (!firstArgument(reply.get(), iter)) return std::nullopt;
  return readReference(iter);
}

std::optional<AtspiObject> AtspiBus::focusedDescendant(const AtspiObject& object) {
  // The match rule: every element whose states include "focused"; no condition on
  // attributes, roles or interfaces.
  Message reply = call(object, "org.a11y.atspi.Collection", "GetMatches", [](DBusMessageIter& iter) {
    constexpr dbus_int32_t kMatchAll = 1;
    DBusMessageIter rule, list;
    // A struct's signature follows from what is put into it, so libdbus takes null here; the
    // arrays below must name their element type, even when they stay empty.
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &rule);
    dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "i", &list);
    // The same two-word layout as in states(): focused is bit 12 of the low word, so the words are
    // 4096 and 0.
    const dbus_int32_t focused[2] = {static_cast<dbus_int32_t>(1u << 12), 0};
    for (const dbus_int32_t word : focused) dbus_message_iter_append_basic(&list, DBUS_TYPE_INT32, &word);
    dbus_message_iter_close_container(&rule, &list);
    dbus_message_iter_append_basic(&rule, DBUS_TYPE_INT32, &kMatchAll);
    // An empty list sets no condition but must still be written, with its match type after it: the
    // receiver knows the parts of the rule only by their order.
    dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "{ss}", &list);
    dbus_message_iter_close_container(&rule, &list);
    dbus_message_iter_append_basic(&rule, DBUS_TYPE_INT32, &kMatchAll);
    dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "i", &list);
    dbus_message_iter_close_container(&rule, &list);
    dbus_message_iter_append_basic(&rule, DBUS_TYPE_INT32, &kMatchAll);
    dbus_message_iter_open_container(&rule, DBUS_TYPE_ARRAY, "s", &list);
    dbus_message_iter_close_container(&rule, &list);
    dbus_message_iter_append_basic(&rule, DBUS_TYPE_INT32, &kMatchAll);
    const dbus_bool_t invert = FALSE;
    dbus_message_iter_append_basic(&rule, DBUS_TYPE_BOOLEAN, &invert);
    dbus_message_iter_close_container(&iter, &rule);
    const dbus_uint32_t canonical = 1;
    // One match is enough, since only the first reference is read.
    const dbus_int32_t count = 1;
    const dbus_bool_t traverse = TRUE;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &canonical);
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &count);
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_BOOLEAN, &traverse);
  });
  DBusMessageIter iter, items;
  if (!firstArgument(reply.get(), iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_ARRAY) {
    return std::nullopt;
  }
  dbus_message_iter_recurse(&iter, &items);
  // With no match the array is empty, the iterator stands on nothing, and the result is absent.
  return readReference(items);
}

std::optional<std::int32_t> AtspiBus::processId(const std::string& bus) {
  {
    // The lock covers the lookup only. It must be released before call(), which takes the same
    // mutex in isHung() and would otherwise block on itself.
    std::lock_guard lock(mutex_);
    if (auto it = processIds_.find(bus); it != processIds_.end()) return it->second;
  }
  Message reply = call({DBUS_SERVICE_DBUS, DBUS_PATH_DBUS}, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID",
                       [&bus](DBusMessageIter& iter) {
                         // A named pointer is needed because its address is what gets passed.
                         const char* name = bus.c_str();
                         dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &name);
                       });
  DBusMessageIter iter;
  if (!firstArgument(reply.get(), iter)) return std::nullopt;
  const auto pid = readBasic<dbus_uint32_t>(iter, DBUS_TYPE_UINT32);
  if (!pid) return std::nullopt;
  std::lock_guard lock(mutex_);
  // Only a successful answer is stored, so a failed question is asked again next time. Two threads
  // may both get this far and store the answer twice, which does no harm.
  processIds_[bus] = static_cast<std::int32_t>(*pid);
  return static_cast<std::int32_t>(*pid);
}

bool AtspiBus::hasOwner(const std::string& bus) {
  if (!dbus_validate_bus_name(bus.c_str(), nullptr)) return false;
  ErrorText failure;
  beginCall();
  const bool owned = dbus_bus_name_has_owner(connection_, bus.c_str(), &failure.error);
  endCall();
  if (!owned) {
    std::lock_guard lock(mutex_);
    processIds_.erase(bus);
  }
  return owned;
}

}  // namespace quintrel
