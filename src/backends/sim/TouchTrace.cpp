/*
 * Turns the words of a trace command into an action object that later drives the touch world of a
 * TraceReplayWorld. TouchTrace::parse() picks a parser by verb; a bad field gives a null result
 * with the reason in error, so actions are built only from words that passed the checks. Values
 * that depend on the moment, such as the clock and a device's sensor size, are looked up when the
 * action runs. devices_ counts the device commands parsed so far and bounds the device numbers in
 * frame commands, so commands must be parsed in the order they will run.
 */
#include "backends/sim/TouchTrace.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "backends/sim/TraceReplayWorld.h"
#include "touch/DeviceType.h"
#include "touch/TouchPhase.h"

namespace quintrel {

namespace {

constexpr SensorSize kDefaultSensor{16000, 11000};
// What the window system reports for a trackpad, in its own units.
constexpr float kDefaultGestureWidth = 500;
constexpr float kDefaultGestureHeight = 350;

// Accepts the text only if strtod consumes all of it: "1.5" passes and "1.5x" does not. Values out
// of range set errno, and "inf" or "nan", which strtod can read, are refused by the finite check.
std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int64_t> parseInteger(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Base 16 applies only when the text starts with 0x and has something after it. "0x10" is 16 and
  // "010" is plain 10, while "-0x10" is refused because base 10 parsing stops at the x.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
  if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// "16000x11000": two positive integers.
std::optional<SensorSize> parseSize(const std::string& text) {
  // The split is at the first x, so a hexadecimal width cannot be written: "0x10x20" would have
  // the width 0 and is refused.
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = parseInteger(text.substr(0, x));
  const auto height = parseInteger(text.substr(x + 1));
  // The upper bounds keep the casts to 32 bits below from changing the value.
  if (!width || !height || *width <= 0 || *height <= 0 || *width > INT32_MAX ||
      *height > INT32_MAX) {
    return std::nullopt;
  }
  return SensorSize{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

std::optional<MTPathStage> parseStage(const std::string& text) {
  static const char* const names[] = {"none",           "start-in-range", "hover-in-range",
                                      "make-touch",     "touching",       "break-touch",
                                      "linger-in-range", "out-of-range"};
  // A name's position in the table is its stage number, so "touching" gives 4, the same as writing
  // "4". Numbers without a name are accepted as well, up to UINT32_MAX.
  for (MTPathStage i = 0; i < 8; ++i) {
    if (text == names[i]) return i;
  }
  auto value = parseInteger(text);
  if (!value || *value < 0 || *value > UINT32_MAX) return std::nullopt;
  return static_cast<MTPathStage>(*value);
}

std::optional<int> parsePhase(const std::string& text) {
  if (text == "none") return TouchPhase::none;
  if (text == "began") return TouchPhase::began;
  if (text == "moved") return TouchPhase::moved;
  if (text == "stationary") return TouchPhase::stationary;
  if (text == "ended") return TouchPhase::ended;
  auto value = parseInteger(text);
  // Numbers are accepted beside the names, so a trace can hold a phase value that none of the
  // names covers.
  if (!value || *value < 0 || *value > 0xFFFF) return std::nullopt;
  return static_cast<int>(*value);
}

// "name=value" split; false when there is no '='.
bool splitField(const std::string& word, std::string& name, std::string& value) {
  const auto eq = word.find('=');
  // An empty name is refused, but an empty value is let through for the field's own parser to
  // judge. Only the first '=' splits, so "a=b=c" gives the value "b=c".
  if (eq == std::string::npos || eq == 0) return false;
  name = word.substr(0, eq);
  value = word.substr(eq + 1);
  return true;
}

class DeviceAction : public TraceAction {
 public:
  DeviceAction(DeviceType kind, SensorSize size) : kind_(kind), size_(size) {}
  void run(TraceReplayWorld& world) const override { world.touch.connect(kind_, size_); }
  // A device connected before the first event is there when the program starts.
  bool runsBeforeStart() const override { return true; }

 private:
  DeviceType kind_;
  SensorSize size_;
};

class FrameAction : public TraceAction {
 public:
  // The flags record which values the trace spelled out; run() fills in the others, because the
  // clock and the sensor size are known only then.
  struct Contact {
    MTTouch touch;
    bool timestampGiven = false;
    bool absoluteGiven[2] = {false, false};
  };
  FrameAction(std::size_t device, std::vector<Contact> contacts)
      : device_(device), contacts_(std::move(contacts)) {}

  void run(TraceReplayWorld& world) const override {
    // Read once, so the frame and the contacts without a time of their own carry the same
    // timestamp.
    const double now = world.keyboard.runtime.manualClock().elapsed();
    const SensorSize size = world.touch.devices().at(device_).size;
    std::vector<MTTouch> contacts;
    for (const Contact& c : contacts_) {
      // Works on a copy, as the stored contacts must stay as parsed.
      MTTouch t = c.touch;
      if (!c.timestampGiven) t.timestamp = now;
      // The sensor position follows the normalised one unless given.
      if (!c.absoluteGiven[0]) {
        // With x at 0.5 on a sensor 16000 wide this gives 8000. Each axis is decided separately,
        // so a trace may give ax and leave ay to be derived.
        t.absoluteVector.position.x = t.normalizedVector.position.x * static_cast<float>(size.width);
      }
      if (!c.absoluteGiven[1]) {
        t.absoluteVector.position.y =
            t.normalizedVector.position.y * static_cast<float>(size.height);
      }
      contacts.push_back(t);
    }
    world.touch.sendFrame(device_, contacts, now);
  }

 private:
  std::size_t device_;
  std::vector<Contact> contacts_;
};

class GestureAction : public TraceAction {
 public:
  explicit GestureAction(WindowGestureEvent gesture) : gesture_(std::move(gesture)) {}
  void run(TraceReplayWorld& world) const override {
    // run() is const and the stored gesture stays unstamped, so the copy takes the clock's time
    // and is then moved into the event.
    WindowGestureEvent gesture = gesture_;
    gesture.timestamp = world.keyboard.runtime.manualClock().elapsed();
    world.touch.sendGesture(std::move(gesture));
  }

 private:
  WindowGestureEvent gesture_;
};

class PointerAction : public TraceAction {
 public:
  explicit PointerAction(ScreenPoint to) : to_(to) {}
  void run(TraceReplayWorld& world) const override { world.touch.movePointer(to_); }

 private:
  ScreenPoint to_;
};

class ViewerAction : public TraceAction {
 public:
  // No device: the status menu's "show viewer"; a device: the user closes its window.
  explicit ViewerAction(std::optional<std::int64_t> closeDevice) : closeDevice_(closeDevice) {}
  void run(TraceReplayWorld& world) const override {
    // Needs the viewer manager, which exists only after the touch world's prepare().
    ViewerManager& viewer = *world.touch.viewer();
    if (!closeDevice_) {
      if (viewer.isViewerActive()) {
        // The viewer flag is already on here, so the windows are reopened instead of setting it
        // again.
        viewer.reopenViewers();
      } else {
        viewer.setViewerActive(true);
      }
      return;
    }
    for (const auto& window : world.touch.windows.windows()) {
      // The factory keeps the windows it has made, closed ones included. Closing a hidden one
      // again would notify its delegate a second time.
      if (!window->isVisible()) continue;
      if (ViewerManager::parseIdentifier(window->identifier().value_or("")) == closeDevice_) {
        window->close();
      }
    }
  }

 private:
  std::optional<std::int64_t> closeDevice_;
};

std::shared_ptr<const TraceAction> parseDevice(const std::vector<std::string>& w,
                                               std::string& error) {
  // The verb itself is w[0], so two words mean a kind alone and three a kind with a size.
  if (w.size() < 2 || w.size() > 3) {
    error = "device needs a kind and an optional WIDTHxHEIGHT";
    return nullptr;
  }
  const auto kind = deviceTypeFromName(w[1]);
  // The two unknown kinds are refused even if their names parse, which leaves only kinds that have
  // a vendor and product of their own in the touch world.
  if (!kind || *kind == DeviceType::unknown || *kind == DeviceType::unknownWithForce) {
    error = "bad device kind \"" + w[1] +
            "\" (magicTrackpad, magicTrackpad2, internalTrackpad, internalTrackpad2, "
            "magicMouse, magicMouse2)";
    return nullptr;
  }
  SensorSize size = kDefaultSensor;
  if (w.size() == 3) {
    auto parsed = parseSize(w[2]);
    if (!parsed) {
      error = "bad sensor size \"" + w[2] + "\"";
      return nullptr;
    }
    size = *parsed;
  }
  return std::make_shared<DeviceAction>(*kind, size);
}

// Frames come from the last device connected unless "device=N" says otherwise.
std::shared_ptr<const TraceAction> parseFrame(const std::vector<std::string>& w,
                                              std::size_t devices, std::string& error) {
  // devices must be at least 1, which parse() checks first; at 0 the subtraction would wrap round
  // to a huge index.
  std::size_t device = devices - 1;
  std::vector<FrameAction::Contact> contacts;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i] == "contact") {
      FrameAction::Contact c;
      MTTouch& t = c.touch;
      // Contacts are numbered from 1 by position unless id= replaces the number. Duplicates are
      // not refused: "contact id=2 contact" gives two contacts with id 2.
      t.pathIndex = static_cast<std::int32_t>(contacts.size() + 1);
      // Stage 4 is "touching" in parseStage(), so a bare "contact" is a touching contact in the
      // middle of the surface.
      t.stage = 4;
      t.normalizedVector.position = {0.5f, 0.5f};
      t.zTotal = 1.0f;
      t.majorAxis = 6;
      t.minorAxis = 5;
      contacts.push_back(c);
      continue;
    }
    std::string name, value;
    if (!splitField(w[i], name, value)) {
      error = "bad frame field \"" + w[i] + "\"";
      return nullptr;
    }
    if (contacts.empty()) {
      // Before the first contact: which device, counted from 1 in the order connected.
      auto index = parseInteger(value);
      // A contact field placed before the first "contact" also ends up here and is reported as a
      // bad frame field.
      if (name != "device" || !index || *index < 1 || static_cast<std::size_t>(*index) > devices) {
        error = "bad frame field \"" + w[i] + "\" (device=N, N from 1 to " +
                std::to_string(devices) + ", then contacts)";
        return nullptr;
      }
      // "device=2" becomes index 1. If the field is repeated, the last one counts.
      device = static_cast<std::size_t>(*index - 1);
      continue;
    }
    FrameAction::Contact& c = contacts.back();
    MTTouch& t = c.touch;
    if (name == "stage") {
      auto stage = parseStage(value);
      if (!stage) {
        error = "bad stage \"" + value + "\"";
        return nullptr;
      }
      t.stage = *stage;
      continue;
    }
    if (name == "id") {
      auto id = parseInteger(value);
      if (!id || *id < INT32_MIN || *id > INT32_MAX) {
        error = "bad contact id \"" + value + "\"";
        return nullptr;
      }
      t.pathIndex = static_cast<std::int32_t>(*id);
      continue;
    }
    // The remaining fields are numeric, and the value is parsed before the name is checked:
    // "foo=bar" is reported as a bad number, "foo=1" as an unknown field.
    auto number = parseNumber(value);
    if (!number) {
      error = "bad number \"" + value + "\" for " + name;
      return nullptr;
    }
    const auto f = static_cast<float>(*number);
    if (name == "x") {
      t.normalizedVector.position.x = f;
    } else if (name == "y") {
      t.normalizedVector.position.y = f;
    } else if (name == "vx") {
      t.normalizedVector.velocity.x = f;
    } else if (name == "vy") {
      t.normalizedVector.velocity.y = f;
    } else if (name == "z") {
      t.zTotal = f;
    } else if (name == "major") {
      t.majorAxis = f;
    } else if (name == "minor") {
      t.minorAxis = f;
    } else if (name == "ax") {
      t.absoluteVector.position.x = f;
      // Stops run() from overwriting this axis with the one derived from the normalised position.
      c.absoluteGiven[0] = true;
    } else if (name == "ay") {
      t.absoluteVector.position.y = f;
      c.absoluteGiven[1] = true;
    } else if (name == "t") {
      // Taken from the double instead of f, since a float holds only about seven significant
      // digits and would blur fine time steps.
      t.timestamp = *number;
      c.timestampGiven = true;
    } else {
      error = "unknown contact field \"" + name + "\"";
      return nullptr;
    }
  }
  // A frame without contacts is valid and is sent as an empty list.
  return std::make_shared<FrameAction>(device, std::move(contacts));
}

// Reads in two stages: fields up to the first "touch" describe the device, and later fields belong
// to the latest touch. Once inTouch is set it stays set, so device= or size= after a touch is an
// error.
std::shared_ptr<const TraceAction> parseGesture(const std::vector<std::string>& w,
                                                std::string& error) {
  WindowGestureEvent gesture;
  gesture.deviceId = 1;
  float width = kDefaultGestureWidth;
  float height = kDefaultGestureHeight;
  bool inTouch = false;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i] == "touch") {
      WindowGestureEvent::Touch t;
      // Touches are numbered from 1 in order until id= says otherwise.
      t.identity = gesture.touches.size() + 1;
      t.phase = TouchPhase::moved;
      t.pos = {0.5f, 0.5f};
      gesture.touches.push_back(t);
      inTouch = true;
      continue;
    }
    std::string name, value;
    if (!splitField(w[i], name, value)) {
      error = "bad gesture field \"" + w[i] + "\"";
      return nullptr;
    }
    if (!inTouch) {
      if (name == "device") {
        auto id = parseInteger(value);
        if (!id) {
          error = "bad device id \"" + value + "\"";
          return nullptr;
        }
        gesture.deviceId = *id;
      } else if (name == "size") {
        auto size = parseSize(value);
        if (!size) {
          error = "bad device size \"" + value + "\"";
          return nullptr;
        }
        width = static_cast<float>(size->width);
        height = static_cast<float>(size->height);
      } else {
        error = "unknown gesture field \"" + name + "\" (touch fields follow \"touch\")";
        return nullptr;
      }
      continue;
    }
    WindowGestureEvent::Touch& t = gesture.touches.back();
    if (name == "phase") {
      auto phase = parsePhase(value);
      if (!phase) {
        error = "bad phase \"" + value + "\"";
        return nullptr;
      }
      t.phase = *phase;
    } else if (name == "id") {
      auto id = parseInteger(value);
      // Negative ids are refused because the identity is unsigned and the cast would turn -1 into
      // a huge number.
      if (!id || *id < 0) {
        error = "bad touch id \"" + value + "\"";
        return nullptr;
      }
      t.identity = static_cast<std::uint64_t>(*id);
    } else if (name == "x" || name == "y") {
      auto number = parseNumber(value);
      if (!number) {
        error = "bad number \"" + value + "\" for " + name;
        return nullptr;
      }
      (name == "x" ? t.pos.x : t.pos.y) = static_cast<float>(*number);
    } else {
      error = "unknown touch field \"" + name + "\"";
      return nullptr;
    }
  }
  // The event carries the device size on each touch, so the final width and height are copied to
  // them all; without size= they are 500 by 350.
  for (auto& t : gesture.touches) {
    t.deviceWidth = width;
    t.deviceHeight = height;
  }
  return std::make_shared<GestureAction>(std::move(gesture));
}

}  // namespace

// Keep this list in step with parse(), which handles a verb it does not test for as "viewer".
bool TouchTrace::handles(std::string_view verb) const {
  return verb == "device" || verb == "frame" || verb == "gesture" || verb == "pointer" ||
         verb == "viewer";
}

std::shared_ptr<const TraceAction> TouchTrace::parse(const std::vector<std::string>& w,
                                                     std::string_view /*rest*/,
                                                     std::string& error) {
  // The verb must be present, as w[0] is read without a size check.
  const std::string& verb = w[0];
  if (verb == "device") {
    auto action = parseDevice(w, error);
    // Counted only when the command parsed, so a rejected one does not shift the numbers that
    // device=N refers to.
    if (action) ++devices_;
    return action;
  }
  if (verb == "frame") {
    if (devices_ == 0) {
      error = "frame needs a device: connect one with \"device KIND\" first";
      return nullptr;
    }
    return parseFrame(w, static_cast<std::size_t>(devices_), error);
  }
  if (verb == "gesture") return parseGesture(w, error);
  if (verb == "pointer") {
    // Both stay empty when the word count is wrong, so a missing coordinate and a malformed one
    // share the same error.
    std::optional<double> x, y;
    if (w.size() == 3) {
      x = parseNumber(w[1]);
      y = parseNumber(w[2]);
    }
    if (!x || !y) {
      error = "pointer needs two numbers, X and Y";
      return nullptr;
    }
    return std::make_shared<PointerAction>(ScreenPoint{*x, *y});
  }
  // viewer
  if (w.size() == 2 && w[1] == "on") return std::make_shared<ViewerAction>(std::nullopt);
  if (w.size() == 3 && w[1] == "close") {
    auto id = parseInteger(w[2]);
    if (!id) {
      error = "bad device id \"" + w[2] + "\"";
      return nullptr;
    }
    return std::make_shared<ViewerAction>(*id);
  }
  // Extra words end up here as well, so "viewer on now" is refused.
  error = "viewer needs \"on\" or \"close DEVICE\"";
  return nullptr;
}

}  // namespace quintrel
