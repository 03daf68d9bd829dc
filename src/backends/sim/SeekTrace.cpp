/*
 * Turns one trace line into a SeekTrace::Command and wraps it in an action that hands the command
 * to the world's seek session. parse() relies on parseCommand, which checks the words verb by verb
 * and fills the command as it goes, answering with an error text or an empty string. Syntax and
 * range mistakes therefore surface while the trace is read, not during the replay. Actions that
 * describe the screens and the front window ask to run before the start.
 */
#include "backends/sim/SeekTrace.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "backends/sim/SeekTraceRecognizer.h"
#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimKeyCharacters.h"
#include "backends/sim/TraceReplayWorld.h"

namespace quintrel {
namespace {

constexpr std::size_t kMaxTypedBytes = 1024;


// Accepts a text only if the whole of it is one finite number: "12x" stops short of the end, 1e999
// sets errno, and "inf" or "nan", which strtod reads, fail isfinite.
std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // strtod leaves errno alone on success, so an old error must be cleared first.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<EventFlags> modifier(const std::string& name) {
  if (name == "shift") return EventFlag::shift;
  if (name == "control") return EventFlag::control;
  if (name == "option") return EventFlag::option;
  if (name == "command") return EventFlag::command;
  if (name == "capslock") return EventFlag::capsLock;
  if (name == "fn") return EventFlag::secondaryFn;
  return std::nullopt;
}

std::optional<VirtualKeyCode> namedKey(const std::string& name) {
  if (name == "tab") return KeyCode::tab;
  if (name == "return") return KeyCode::returnKey;
  if (name == "escape") return KeyCode::escape;
  if (name == "up") return KeyCode::upArrow;
  if (name == "down") return KeyCode::downArrow;
  if (name == "left") return KeyCode::leftArrow;
  if (name == "right") return KeyCode::rightArrow;
  if (name == "delete") return KeyCode::deleteKey;
  if (name == "space") return KeyCode::space;
  if (name == "semicolon") return KeyCode::semicolon;
  return std::nullopt;
}

// The US key of a letter or digit.
std::optional<VirtualKeyCode> characterKey(char c) {
  // Tries key codes 0 to 50 in order without modifiers and takes the first match. A character the
  // layout gives only with a modifier therefore finds no key.
  SimKeyCharacters layout;
  for (VirtualKeyCode code = 0; code < 51; ++code) {
    if (layout.characters(code, 0) == std::string(1, c)) return code;
  }
  return std::nullopt;
}

// Reads "X Y W H" (or fewer) numbers from words[from...].
bool numbers(const std::vector<std::string>& words, std::size_t from, std::size_t count, std::vector<double>& out) {
  // Checked before the loop so that indexing stays in range; extra words are left for the caller
  // to judge. On a bad number, those read before it remain in `out`.
  if (words.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    const auto value = parseNumber(words[i]);
    if (!value) return false;
    out.push_back(*value);
  }
  return true;
}

// The text after the first `skip` words of a line.
std::string after(const std::string& rest, std::size_t skip) {
  // Each round steps over blanks and then one word. Skipping 1 word of "3 Hello  world " leaves
  // "Hello  world", with the inner spaces kept, which joining split words would lose.
  std::size_t at = 0;
  for (std::size_t i = 0; i < skip; ++i) {
    at = rest.find_first_not_of(" \t", at);
    if (at == std::string::npos) return {};
    at = rest.find_first_of(" \t", at);
    if (at == std::string::npos) return {};
  }
  at = rest.find_first_not_of(" \t", at);
  if (at == std::string::npos) return {};
  std::string text = rest.substr(at);
  // If nothing but "\r" is left, the search gives npos, and adding 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(" \t\r") + 1);
  return text;
}

// Answers what is wrong with one line, empty when it is fine.
std::string parseCommand(const std::vector<std::string>& w, const std::string& rest, SeekTrace::Command& c) {
  using Kind = SeekTrace::Command::Kind;
  // at() throws on an empty list, so a line needs at least its verb.
  const std::string& verb = w.at(0);
  if (verb == "screen") {
    c.kind = Kind::screen;
    // The verb and four numbers make five words; a sixth may only be "main".
    if (!numbers(w, 1, 4, c.numbers) || w.size() > 6) return "screen needs X Y W H [main]";
    if (w.size() == 6) {
      if (w[5] != "main") return "bad screen option \"" + w[5] + "\"";
      c.main = true;
    }
    if (c.numbers[2] <= 0 || c.numbers[3] <= 0) return "a screen needs a positive size";
    // Desktops span a few ten thousand points; past that the simulated pictures cannot be made.
    constexpr double kLargestCoordinate = 100000;
    for (const double n : c.numbers) {
      if (std::abs(n) > kLargestCoordinate) return "screen coordinates run from -100000 to 100000";
    }
  } else if (verb == "text") {
    c.kind = Kind::text;
    if (w.size() < 2) return "text needs a screen number";
    const auto display = parseNumber(w[1]);
    // Screens count from 1 here, so 1 to 8 pass, while 0, 9 and 2.5 are refused.
    if (!display || *display < 1 || *display > SeekTraceRecognizer::kMaxDisplays || *display != std::floor(*display)) {
      return "bad screen number \"" + w[1] + "\"";
    }
    c.display = static_cast<int>(*display);
    std::size_t at = 2;
    // Without a pass name `pass` stays empty and the numbers start at word 2; with one they start
    // at word 3.
    if (w.size() > 2 && (w[2] == "basic" || w[2] == "blueOnBlack")) {
      c.pass = captureFilterTypeNamed(w[2]);
      at = 3;
    }
    if (!numbers(w, at, 4, c.numbers)) return "text needs N [PASS] X Y W H TEXT";
    // `rest` lacks the verb, so the words to skip are the screen number, the optional pass and
    // four numbers: 2 + 3 = 5 without a pass, 3 + 3 = 6 with one.
    c.text = after(rest, at + 3);
    if (c.text.empty()) return "text needs the text read";
  } else if (verb == "window") {
    c.kind = Kind::window;
    if (!numbers(w, 1, 4, c.numbers) || w.size() != 5) return "window needs X Y W H";
  } else if (verb == "element") {
    c.kind = Kind::element;
    c.text = after(rest, 0);
    if (c.text.empty()) return "element needs a role";
    // Checked on a scratch service, so a bad element is found before anything runs.
    try {
      SimAccessibility scratch;
      // The element is indented below a made-up app and window, because the tree format nests by
      // indentation.
      scratch.loadTree("app pid=1\n  window frame=0,0,10,10\n    " + c.text + "\n");
    } catch (const std::invalid_argument& error) {
      return std::string("bad element: ") + error.what();
    }
  } else if (verb == "shortcut") {
    c.kind = Kind::shortcut;
    if (w.size() != 2) return "shortcut needs a name";
    c.text = w[1];
  } else if (verb == "type") {
    c.kind = Kind::type;
    c.text = after(rest, 0);
    if (c.text.empty()) return "type needs text";
    // Each character re-runs the search over the whole text; a longer text is no entry a
    // person types, only a long wait.
    if (c.text.size() > kMaxTypedBytes) {
      return "type text is longer than " + std::to_string(kMaxTypedBytes) + " bytes";
    }
  } else if (verb == "press" || verb == "hold") {
    c.kind = verb == "press" ? Kind::press : Kind::hold;
    std::size_t from = 1;
    if (c.kind == Kind::press) {
      if (w.size() < 2) return "press needs a key";
      // Named keys are tried first. Of these, space and semicolon type a character and so carry it
      // along; the others leave `characters` empty.
      if (auto named = namedKey(w[1])) {
        c.key = *named;
        if (*named == KeyCode::space) c.characters = " ";
        if (*named == KeyCode::semicolon) c.characters = ";";
      } else if (w[1].size() == 1 && characterKey(w[1][0])) {
        c.key = *characterKey(w[1][0]);
        c.characters = w[1];
      } else {
        return "unknown key \"" + w[1] + "\"";
      }
      from = 2;
    }
    // What remains must be modifiers: after the key for press, straight after the verb for hold.
    // Flags are combined with OR, so order and repeats make no difference, and a bare hold gives
    // flags 0.
    for (std::size_t i = from; i < w.size(); ++i) {
      const auto flag = modifier(w[i]);
      if (!flag) return "unknown modifier \"" + w[i] + "\"";
      c.flags |= *flag;
    }
  } else if (verb == "scroll") {
    c.kind = Kind::scroll;
    if (!numbers(w, 1, 2, c.numbers) || w.size() != 3) return "scroll needs DX DY";
  } else if (verb == "drag") {
    c.kind = Kind::drag;
    if (!numbers(w, 1, 2, c.numbers) || w.size() != 3) return "drag needs X Y";
  } else {
    return "unknown command \"" + verb + "\"";
  }
  return {};
}

// Owns its copy of the command, so it doesn't depend on the trace text, and running it leaves the
// command unchanged.
class SeekAction : public TraceAction {
 public:
  explicit SeekAction(SeekTrace::Command command) : command_(std::move(command)) {}
  void run(TraceReplayWorld& world) const override { world.seekSession.run(command_); }
  // Screens, what they show and the front window describe the machine as it is at launch.
  bool runsBeforeStart() const override {
    using Kind = SeekTrace::Command::Kind;
    return command_.kind == Kind::screen || command_.kind == Kind::text ||
           command_.kind == Kind::window || command_.kind == Kind::element;
  }

 private:
  SeekTrace::Command command_;
};

}  // namespace

bool SeekTrace::handles(std::string_view verb) const {
  // Must list the same verbs as parseCommand, so a new verb has to be added in both places.
  for (const char* v : {"screen", "text", "window", "element", "shortcut", "type", "press", "hold", "scroll", "drag"}) {
    if (verb == v) return true;
  }
  return false;
}

std::shared_ptr<const TraceAction> SeekTrace::parse(const std::vector<std::string>& words, std::string_view rest,
                                                    std::string& error) {
  Command command;
  // `error` is overwritten on success too, so an empty text goes with a valid action and a
  // non-empty one with nullptr.
  error = parseCommand(words, std::string(rest), command);
  if (!error.empty()) return nullptr;
  return std::make_shared<SeekAction>(std::move(command));
}

}  // namespace quintrel
