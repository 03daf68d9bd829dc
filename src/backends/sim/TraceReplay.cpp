/*
 * Turns trace text into commands and plays them on a simulated world whose observations become the
 * output lines. Reader checks one line at a time and yields a Command; Runner owns the world,
 * starts it at the first command that is not set-up, and carries each command out. Reader keeps
 * state between lines (the line count, trial settings, the family parsers), so one Reader must see
 * a trace from its first line, in order. The trace can be parsed whole and then run, or streamed,
 * where each command runs before the next line is read.
 */
#include "backends/sim/TraceReplay.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>

#include "backends/sim/SeekTrace.h"
#include "backends/sim/TouchTrace.h"
#include "backends/sim/TraceReplayWorld.h"
#include "base/BoundedFile.h"
#include "settings/MemorySettingsStore.h"

namespace quintrel {

const char* const TraceReplay::kTraceFormat = R"(Trace format: one command per line; '#' starts a comment.
  set KEY VALUE          a setting, parsed as quintrel-defaults write parses it; settings
                         before the first event apply before start-up
  layout ID              the selected keyboard input source (com.apple.keylayout.Colemak)
  keyboard vendor=N product=N location=N
                         connect a keyboard; later keys come from the last one connected
                         (an Apple keyboard, vendor 1452, exists from the start)
  down USAGE [page=N]    press the physical key with that HID usage (page 7 by default;
                         "down 3 page=255" is Fn)
  up USAGE [page=N]      release it
  tap USAGE [SECONDS] [page=N]
                         down, wait (default 0.05 s), up
  click left|right|other [down|up]
                         a mouse button (down and up when neither is given)
  wait SECONDS           advance virtual time
  post NAME [true|false] post a notification as another part of the program would
                         ("presetsUpdated", "updateEventMask", "frontmostAppToggle true")
  remap                  re-apply the driver remapping from the settings, as the preferences
                         do after a keyboard setting changes
  wake                   the machine wakes from sleep: the program applies the driver
                         remapping again and restarts the key listener
Touch (trackpads and the window system's touches):
  device KIND [WIDTHxHEIGHT]
                         connect a pointing device: magicTrackpad, magicTrackpad2,
                         internalTrackpad, internalTrackpad2, magicMouse or magicMouse2, with
                         its sensor size (16000x11000 by default). It is listed by the
                         multitouch framework and seen by HID (at location 0x1000000 when built
                         in, 0x20000000, 0x20100000, ... otherwise); the program registers a
                         trackpad for frames 1 s after start-up or after it arrives, with
                         usePrivateFramework on. Magic Mice are never registered.
  frame [device=N] [contact FIELD=VALUE...]...
                         one contact frame from the Nth device connected (the last one by
                         default), at the virtual time now. Contact fields and defaults:
                         id=1,2,... (path index), stage=touching (none, start-in-range,
                         hover-in-range, make-touch, touching, break-touch, linger-in-range,
                         out-of-range, or a number), x=0.5 y=0.5 (normalised, origin bottom
                         left), vx=0 vy=0 (normalised velocity), z=1 (zTotal), major=6 minor=5
                         (axes), ax= ay= (sensor position; x, y times the sensor size), t= (the
                         contact's timestamp; the frame time)
  gesture [device=N] [size=WxH] [touch FIELD=VALUE...]...
                         one window-system gesture event through the event tap (it reaches the
                         touch side while oneSwipeFromTop is on and usePrivateFramework off),
                         carrying the pointer's location; device 1 and 500x350 by default.
                         Touch fields: id=1,2,... (identity), phase=moved (none, began, moved,
                         stationary, ended, or a number), x=0.5 y=0.5
  pointer X Y            the user moves the pointer to a screen point (top-left origin); it
                         starts at 600,400
  viewer on              the status menu's touch viewer item (after its alert): switches the
                         viewer on, or reopens closed devices' windows when it is on
  viewer close DEVICE    the user closes that device's viewer window
The program's touch side is built at start-up: the device listener when usePrivateFramework is
on (with the event tap, after touchListenerDelay), the viewer on when launchViewerOnStart is.
Seek (screens, what the recogniser reads, the front window, the entry bar):
  screen X Y W H [main]  a screen, in order (the first one's origin is 0 0), in points with
                         y upwards; "main" holds the key window (the first screen otherwise)
  text N [basic|blueOnBlack] X Y W H TEXT
                         a line the recogniser reads on screen N (from 1) in that pass (both
                         when none is named), in points relative to the screen, y upwards;
                         with seekFrontmostOnly on, the front window's picture shows the
                         screen's lines shrunk to the window (the same share of its size)
  window X Y W H         the frontmost application's focused window, in window-server
                         coordinates (y downwards from the first screen's top)
  element ROLE KEY=VALUE...
                         an accessibility element inside that window, as the fixture format
                         writes it ("element statictext value=Beta frame=10,20,40,16")
  shortcut NAME          the user presses a recorded global shortcut ("shortcut toggleSeek")
  type TEXT              typed into the entry bar, one key per character
  press KEY [MODIFIER...]
                         a key in the entry bar (tab, return, escape, up, down, left, right,
                         delete, space, semicolon, or a letter or digit) with these modifiers
                         held as well: shift, control, option, command, capslock, fn
  hold [MODIFIER...]     the modifiers held from now on (none: all released); the bar and the
                         window server hear of it
  scroll DX DY           a scroll-wheel event in another application; "scroll 0 0" ends the
                         gesture
  drag X Y               the user drags the entry bar to this origin
The seek key is "set seekRemapKeycode USAGE" and "tap USAGE"; a typed letter opens seek with
"set typeToSeek on" and "tap USAGE".
Start-up (HID listener, event tap, driver remapping, and the listener refresh 400 ms later;
the touch side and seek beside them) runs at the first line that is not set, layout, device,
screen, text, window or element and takes 0.4 s of virtual time.

Output, one line per observation, prefixed by the virtual time in seconds:
  T app keydown|keyup|flagschanged KEYCODE flags=0xHEX
  T app leftmousedown|leftmouseup|rightmousedown|rightmouseup|othermousedown|othermouseup flags=0xHEX
  T keymap SRC->DST,...   a mapping written to the keyboards ("T keymap" when empty)
  T capslock on|off       the Caps Lock state changed
  T touch mt|ws DEVICE ID:PHASE ...[, gesture ended]
                         a touch event that survived filtering, from a multitouch frame (mt)
                         or a window-system gesture (ws): device id in hex, each touch's id and
                         phase (began, moved, stationary, ended); "none" for a gesture event
                         without touches; "gesture ended" when nothing is beginning or going on
  T gesture hyper on|off Hyper engaged or released by a one-stroke gesture (the Command key it
                         posts shows as "T app keydown 55 ..." / "T app keyup 55 ...")
  T haptic pulse         one haptic pulse
  T pointer frozen|released
                         the pointer held still for a stroke, or let go
  T pointer held at X,Y  a pointer move undone while frozen
  T viewer open DEVICE WxH at X,Y
                         a viewer window opened: its content size and frame origin
  T viewer closed DEVICE a viewer window closed
  T viewer on|off        the touch viewer switched on or off
  T log LINE             a system-log line of the touch side ("com-vantorel-Quintrel ...")
  T feedback "TEXT"      the entry bar's feedback text changed
  T overlay N plain X,Y,W,H... selected X,Y,W,H line X,Y X,Y
                         what screen N's overlay draws: the unselected matches, the selected
                         one (2 points larger while it settles) and the line to the bar;
                         "T overlay N empty" when it draws nothing, "T overlay N closed"
  T pointer X Y          seek moved the pointer (window-server coordinates)
  T mouse TYPE click=N flags=0xHEX at X Y
                         a mouse event seek posted, with its click state
  T error: no screen N   a text line for a screen the trace has not described
)";

namespace {

constexpr double kDefaultTapSeconds = 0.05;
// One command advances virtual time by a day at most; longer would only spin the timers.
constexpr double kMaxSeconds = 86400.0;

// The sign is refused up front because strtoull accepts one and would wrap "-1" to the largest
// value. Base 16 is chosen only for a 0x prefix with something after it, so "010" is ten and not
// octal eight. A bare "0x" is read in base 10, stops at the x and fails the end check.
std::optional<std::uint64_t> parseUnsigned(const std::string& text) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
  if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// Decimal only: "0x10" stops at the x, so the end pointer falls short of the text's end and the
// result is empty. Negative numbers are accepted here, unlike in parseUnsigned.
std::optional<std::int64_t> parseSigned(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod also reads "inf" and "nan". A nan would pass both range comparisons, as each is false
  // for it, so isfinite has to refuse it.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0 ||
      value > kMaxSeconds) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint32_t> parseUsage(const std::string& text) {
  auto value = parseUnsigned(text);
  // The range is checked before narrowing; otherwise 4294967296 would turn into usage 0 without an
  // error.
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

}  // namespace

// What a Reader carries from line to line. The settings here are a private set on an in-memory
// store, used to try out values without touching the world that will run the trace. The defaults
// are built from center and store, so those two must stay declared above them.
struct TraceReplay::Reader::Scratch {
  NotificationCenter center;
  MemorySettingsStore store;
  Defaults defaults{center, store};
  std::vector<std::unique_ptr<TraceFamilyParser>> families = familyParsers();
};

// Constructor and destructor are defined below Scratch because creating and destroying it needs
// the complete type.
TraceReplay::Reader::Reader() : scratch_(std::make_unique<Scratch>()) {}
TraceReplay::Reader::~Reader() = default;

// Returns false with a numbered message in error when the line is bad. A blank or comment line
// returns true with command empty, so callers must test command as well as the result. Such lines
// still raise the line count, which keeps the numbers in messages equal to those of the trace.
bool TraceReplay::Reader::parseLine(std::string text, std::optional<Command>& command, std::string& error) {
  Defaults& scratch = scratch_->defaults;
  auto& families = scratch_->families;
  const int lineNumber = ++lineNumber_;
  command.reset();
  auto fail = [&](const std::string& what) {
    error = std::to_string(lineNumber) + ": " + what;
    return false;
  };
  if (text.size() > kMaxLineBytes) return fail("line longer than " + describeSize(kMaxLineBytes));

  // The cut happens before the words are split, so neither a value nor free text can hold a '#':
  // "type a#b" is parsed as "type a".
  if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
  std::istringstream words(text);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  if (w.empty()) return true;

  Command c;
  c.line = lineNumber;
  // This refers into w, so the first word must stay where it is. takePage erases only words behind
  // it, which leaves the reference valid.
  const std::string& verb = w[0];
  // "page=N" may follow a key command.
  auto takePage = [&](std::size_t from) -> bool {
    // Page words are taken out of w, so the word counts checked afterwards see only the other
    // arguments: "tap 4 page=7 0.2" is left as "tap 4 0.2". If the page is given twice, the last
    // one counts. Stepping i back after an erase is needed because the next word has moved into
    // the same place; it cannot wrap, as from is above zero.
    for (std::size_t i = from; i < w.size(); ++i) {
      if (w[i].rfind("page=", 0) != 0) continue;
      auto page = parseUsage(w[i].substr(5));
      if (!page) return false;
      c.page = *page;
      w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
    }
    return true;
  };

  if (verb == "set") {
    if (w.size() < 3) return fail("set needs a key and a value");
    c.kind = Command::Kind::set;
    c.key = w[1];
    // The value is cut from the line's text and not joined from w, so spacing inside it survives.
    // The search for the key starts behind the verb because a short key could match inside "set"
    // itself. In "set e a  b" the key is found at 4, not at 1, and the value becomes "a  b" once
    // its ends are trimmed.
    const auto keyAt = text.find(w[1], text.find("set") + 3);
    c.value = text.substr(keyAt + w[1].size());
    c.value.erase(0, c.value.find_first_not_of(" \t"));
    c.value.erase(c.value.find_last_not_of(" \t\r") + 1);
    // The value is applied to the trial settings, so an unknown key or a bad value fails here with
    // its line number. Runner::run counts on this check and uses the found setting without testing
    // it.
    Default* setting = scratch.find(c.key);
    if (!setting) return fail("unknown setting \"" + c.key + "\"");
    if (std::string why = setting->setFromText(c.value); !why.empty()) {
      return fail("bad value \"" + c.value + "\" for " + c.key + ": " + why);
    }
  } else if (verb == "layout") {
    if (w.size() != 2) return fail("layout needs one input source identifier");
    c.kind = Command::Kind::layout;
    c.key = w[1];
  } else if (verb == "keyboard") {
    c.kind = Command::Kind::keyboard;
    bool vendor = false, product = false, location = false;
    for (std::size_t i = 1; i < w.size(); ++i) {
      const auto eq = w[i].find('=');
      const std::string name = w[i].substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
      // A number that does not parse falls through to the final else, so it is reported in the
      // same way as an unknown field. A word without '=' ends there too, since its value is empty
      // and both number parsers refuse empty text. Only location may be written in hex, as in
      // location=0x20000000.
      if (name == "vendor" && parseSigned(value)) {
        c.vendor = *parseSigned(value);
        vendor = true;
      } else if (name == "product" && parseSigned(value)) {
        c.product = *parseSigned(value);
        product = true;
      } else if (name == "location" && parseUnsigned(value)) {
        c.location = *parseUnsigned(value);
        location = true;
      } else {
        return fail("bad keyboard field \"" + w[i] + "\"");
      }
    }
    if (!vendor || !product || !location) {
      return fail("keyboard needs vendor=N product=N location=N");
    }
  } else if (verb == "down" || verb == "up" || verb == "tap") {
    c.kind = verb == "down" ? Command::Kind::down
             : verb == "up" ? Command::Kind::up
                            : Command::Kind::tap;
    // The page has to be removed before the words are counted, or "down 3 page=255" would have one
    // word too many. The search begins at index 2 because index 1 is the usage. A tap may keep a
    // third word, its duration.
    if (!takePage(2)) return fail("bad page in \"" + text + "\"");
    const std::size_t most = c.kind == Command::Kind::tap ? 3 : 2;
    if (w.size() < 2 || w.size() > most) return fail(verb + " needs a usage");
    auto usage = parseUsage(w[1]);
    if (!usage) return fail("bad usage \"" + w[1] + "\"");
    c.usage = *usage;
    c.seconds = kDefaultTapSeconds;
    if (w.size() == 3) {
      auto seconds = parseSeconds(w[2]);
      if (!seconds) return fail("bad duration \"" + w[2] + "\" (seconds from 0 to 86400)");
      c.seconds = *seconds;
    }
  } else if (verb == "click") {
    c.kind = Command::Kind::click;
    if (w.size() < 2 || w.size() > 3) return fail("click needs left, right or other");
    if (w[1] == "left") {
      c.button = SimMachine::MouseButton::left;
    } else if (w[1] == "right") {
      c.button = SimMachine::MouseButton::right;
    } else if (w[1] == "other") {
      c.button = SimMachine::MouseButton::other;
    } else {
      return fail("bad mouse button \"" + w[1] + "\"");
    }
    // Without a stage buttonDown stays empty, which Runner::run takes to mean press and release.
    if (w.size() == 3) {
      if (w[2] != "down" && w[2] != "up") return fail("bad click stage \"" + w[2] + "\"");
      c.buttonDown = w[2] == "down";
    }
  } else if (verb == "wait") {
    if (w.size() != 2) return fail("wait needs a number of seconds");
    auto seconds = parseSeconds(w[1]);
    if (!seconds) return fail("bad duration \"" + w[1] + "\" (seconds from 0 to 86400)");
    c.kind = Command::Kind::wait;
    c.seconds = *seconds;
  } else if (verb == "post") {
    if (w.size() < 2 || w.size() > 3) return fail("post needs a notification name");
    c.kind = Command::Kind::post;
    c.key = w[1];
    if (w.size() == 3) {
      // Only these two spellings are accepted. With no third word postObject stays empty, and the
      // notification is then posted without an object, which differs from posting false.
      if (w[2] != "true" && w[2] != "false") return fail("bad object \"" + w[2] + "\"");
      c.postObject = w[2] == "true";
    }
  } else if (verb == "remap") {
    if (w.size() != 1) return fail("remap takes no arguments");
    c.kind = Command::Kind::remap;
  } else if (verb == "wake") {
    if (w.size() != 1) return fail("wake takes no arguments");
    c.kind = Command::Kind::wake;
  } else {
    TraceFamilyParser* family = nullptr;
    // The loop does not stop at a match, so if two families handled the same verb, the one added
    // later in familyParsers would get it.
    for (auto& parser : families) {
      if (parser->handles(verb)) family = parser.get();
    }
    if (!family) return fail("unknown command \"" + verb + "\"");
    std::string why;
    c.kind = Command::Kind::family;
    // The verb is the first word, so its first occurrence in the text is the right one. The rest
    // starts directly behind it, separating space included: "type ab" passes " ab". The view
    // points into this call's text, so a parser must copy whatever its action is to keep.
    c.action = family->parse(w, std::string_view(text).substr(text.find(verb) + verb.size()), why);
    if (!c.action) return fail(why);
  }
  // The result is handed over only once all checks have passed; on a failure command remains empty
  // from the reset above.
  command = std::move(c);
  return true;
}

// Reads the entire trace before anything runs. The first bad line discards the commands gathered
// so far and leaves its message in error.
std::optional<std::vector<TraceReplay::Command>> TraceReplay::parse(std::istream& input,
                                                                    std::string& error) {
  Reader reader;
  std::vector<Command> commands;
  std::string text;
  bool tooLong = false;
  while (readLineAtMost(input, text, kMaxLineBytes, tooLong)) {
    // Makes the text one byte longer than the limit, whatever part of the line was read, so that
    // parseLine's own size check refuses it and reports it with the right line number.
    if (tooLong) text.resize(kMaxLineBytes + 1);
    std::optional<Command> command;
    if (!reader.parseLine(std::move(text), command, error)) return std::nullopt;
    if (command) commands.push_back(std::move(*command));
  }
  return commands;
}

// Builds new parsers on each call, because they may remember earlier lines. Two Readers therefore
// never share, for instance, the count of connected devices.
std::vector<std::unique_ptr<TraceFamilyParser>> TraceReplay::familyParsers() {
  std::vector<std::unique_ptr<TraceFamilyParser>> parsers;
  parsers.push_back(std::make_unique<TouchTrace>());
  parsers.push_back(std::make_unique<SeekTrace>());
  return parsers;
}

TraceReplay::Runner::Runner() : world_(std::make_unique<TraceReplayWorld>()) {}
TraceReplay::Runner::~Runner() = default;

// Carries out one command and expects it to come from a Reader, since the fields are used here
// without further checks. Commands must arrive in trace order, as each acts on the state left by
// those before it.
void TraceReplay::Runner::run(const Command& c) {
  TraceReplayWorld* world = world_.get();
  SimKeyboardWorld* m = &world->keyboard;
  using Kind = Command::Kind;
  // These commands do not trigger start-up, so settings at the top of a trace are in place when
  // the world starts. Later in the trace they are applied to the running world. A family command
  // decides for itself through its action.
  const bool beforeStart = c.kind == Kind::set || c.kind == Kind::layout ||
                           (c.kind == Kind::family && c.action->runsBeforeStart());
  if (!world->started() && !beforeStart) world->start();
  // Comes after a possible start, so start-up lies outside the stretch between beginCommand and
  // settle that belongs to this command.
  world->beginCommand();
  switch (c.kind) {
    case Kind::set:
      // Checked while parsing.
      m->defaults.find(c.key)->setFromText(c.value);
      break;
    case Kind::layout:
      m->machine.inputSource().select(c.key);
      break;
    case Kind::keyboard:
      m->machine.connectKeyboard(c.vendor, c.product, c.location);
      break;
    case Kind::down:
      m->machine.keyDown(c.usage, c.page);
      break;
    case Kind::up:
      m->machine.keyUp(c.usage, c.page);
      break;
    // Virtual time advances while the key is down, so timers that fall due during the hold run
    // before the release. "tap 4 0.3" presses, advances 0.3 s and releases, all within one
    // command.
    case Kind::tap:
      m->machine.keyDown(c.usage, c.page);
      m->runtime.advance(Duration(c.seconds));
      m->machine.keyUp(c.usage, c.page);
      break;
    case Kind::click:
      // An empty buttonDown passes both tests and gives a press followed by a release; true passes
      // only the first and false only the second.
      if (!c.buttonDown || *c.buttonDown) m->machine.mouseButton(c.button, true);
      if (!c.buttonDown || !*c.buttonDown) m->machine.mouseButton(c.button, false);
      break;
    case Kind::wait:
      m->runtime.advance(Duration(c.seconds));
      break;
    case Kind::remap:
      m->pipeline().keyRemap().applyKeyRemaps();
      break;
    case Kind::wake:
      // The mapping is applied before the listener is refreshed, the order the trace format gives
      // for waking.
      m->pipeline().keyRemap().applyKeyRemaps();
      m->pipeline().keyboardHID().refreshListening(true);
      break;
    case Kind::post:
      if (c.postObject) {
        m->runtime.notifications().post(c.key, *c.postObject);
      } else {
        m->runtime.notifications().post(c.key);
      }
      break;
    case Kind::family:
      c.action->run(*world);
      break;
  }
  world->settle();
}

// Covers a trace that is empty or holds only set-up commands: the world has not started by then,
// and starting it here lets the start-up be observed too. It does nothing if a command has already
// started the world.
void TraceReplay::Runner::finish() {
  if (!world_->started()) world_->start();
}

// TraceReplay::stream calls this after each command and prints all it gets, so a call has to hand
// over only what was added since the one before; otherwise lines would be printed again.
std::vector<std::string> TraceReplay::Runner::takeObservations() { return world_->takeTranscript(); }

// Plays all commands on a new world and returns the observations together at the end. Two calls
// share no state through the Runner.
std::vector<std::string> TraceReplay::run(const std::vector<Command>& commands) {
  Runner runner;
  for (const Command& c : commands) runner.run(c);
  runner.finish();
  return runner.takeObservations();
}

// Parses and runs line by line, so the output of earlier commands is already written when a later
// line turns out to be bad. TraceReplay::parse, in contrast, refuses such a trace before anything
// has run.
bool TraceReplay::stream(std::istream& input, std::ostream& output, std::string& error) {
  Reader reader;
  Runner runner;
  std::string text;
  bool tooLong = false;
  const auto print = [&] {
    for (const auto& line : runner.takeObservations()) output << line << '\n';
  };
  while (readLineAtMost(input, text, kMaxLineBytes, tooLong)) {
    if (tooLong) text.resize(kMaxLineBytes + 1);
    std::optional<Command> command;
    if (!reader.parseLine(std::move(text), command, error)) {
      // A bad line ends the replay without finish. If only set-up commands came before it, the
      // world never starts and no start-up lines appear.
      print();
      return false;
    }
    if (command) {
      runner.run(*command);
      // Written after each command and before the next read. Lines end in '\n' without a flush, so
      // when they become visible depends on the caller's stream.
      print();
    }
  }
  runner.finish();
  print();
  return true;
}

}  // namespace quintrel
