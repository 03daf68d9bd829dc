#include "backends/sim/SeekTrace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "backends/sim/SimMachine.h"

namespace quintrel {

const char* const SeekTrace::kTraceFormat = R"(Seek commands (screens, text and windows may come before start-up):
  screen X Y W H [main]  a screen, in order (the first one's origin is 0 0), in points with
                         y upwards; "main" holds the key window (the first screen otherwise)
  text N [basic|blueOnBlack] X Y W H TEXT
                         a line the recogniser reads on screen N (from 1) in that pass (both
                         when none is named), in points relative to the screen, y upwards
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

Seek output:
  T feedback "TEXT"      the entry bar's feedback text changed
  T overlay N plain X,Y,W,H... selected X,Y,W,H line X,Y X,Y
                         what screen N's overlay draws: the unselected matches, the selected
                         one (2 points larger while it settles) and the line to the bar;
                         "T overlay N empty" when it draws nothing, "T overlay N closed"
  T pointer X Y          the pointer was moved (window-server coordinates)
  T mouse TYPE click=N flags=0xHEX at X Y
                         a mouse event seek posted, with its click state
)";

namespace {

std::string number(double v) {
  char buffer[32];
  if (std::abs(v - std::round(v)) < 1e-6) {
    std::snprintf(buffer, sizeof buffer, "%.0f", std::round(v));
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    while (s.back() == '0') s.pop_back();
    return s;
  }
  return buffer;
}

std::string rect(const Rect& r) {
  return number(r.x()) + "," + number(r.y()) + "," + number(r.width()) + "," + number(r.height());
}

std::string point(Point p) { return number(p.x) + "," + number(p.y); }

std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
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
  SimKeyCharacters layout;
  for (VirtualKeyCode code = 0; code < 51; ++code) {
    if (layout.characters(code, 0) == std::string(1, c)) return code;
  }
  return std::nullopt;
}

// Reads "X Y W H" (or fewer) numbers from words[from...].
bool numbers(const std::vector<std::string>& words, std::size_t from, std::size_t count, std::vector<double>& out) {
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
  text.erase(text.find_last_not_of(" \t\r") + 1);
  return text;
}

}  // namespace

bool SeekTrace::handles(const std::string& verb) {
  for (const char* v : {"screen", "text", "window", "element", "shortcut", "type", "press", "hold", "scroll", "drag"}) {
    if (verb == v) return true;
  }
  return false;
}

bool SeekTrace::isSetup(const Command& command) {
  return command.kind == Command::Kind::screen || command.kind == Command::Kind::text ||
         command.kind == Command::Kind::window || command.kind == Command::Kind::element;
}

std::string SeekTrace::parse(const std::vector<std::string>& w, const std::string& rest, Command& c) {
  using Kind = Command::Kind;
  const std::string& verb = w.at(0);
  if (verb == "screen") {
    c.kind = Kind::screen;
    if (!numbers(w, 1, 4, c.numbers) || w.size() > 6) return "screen needs X Y W H [main]";
    if (w.size() == 6) {
      if (w[5] != "main") return "bad screen option \"" + w[5] + "\"";
      c.main = true;
    }
    if (c.numbers[2] <= 0 || c.numbers[3] <= 0) return "a screen needs a positive size";
  } else if (verb == "text") {
    c.kind = Kind::text;
    if (w.size() < 2) return "text needs a screen number";
    const auto display = parseNumber(w[1]);
    if (!display || *display < 1 || *display > SeekTraceRecognizer::kMaxDisplays || *display != std::floor(*display)) {
      return "bad screen number \"" + w[1] + "\"";
    }
    c.display = static_cast<int>(*display);
    std::size_t at = 2;
    if (w.size() > 2 && (w[2] == "basic" || w[2] == "blueOnBlack")) {
      c.pass = captureFilterTypeNamed(w[2]);
      at = 3;
    }
    if (!numbers(w, at, 4, c.numbers)) return "text needs N [PASS] X Y W H TEXT";
    c.text = after(rest, at + 3);
    if (c.text.empty()) return "text needs the text read";
  } else if (verb == "window") {
    c.kind = Kind::window;
    if (!numbers(w, 1, 4, c.numbers) || w.size() != 5) return "window needs X Y W H";
  } else if (verb == "element") {
    c.kind = Kind::element;
    c.text = after(rest, 0);
    if (c.text.empty()) return "element needs a role";
  } else if (verb == "shortcut") {
    c.kind = Kind::shortcut;
    if (w.size() != 2) return "shortcut needs a name";
    c.text = w[1];
  } else if (verb == "type") {
    c.kind = Kind::type;
    c.text = after(rest, 0);
    if (c.text.empty()) return "type needs text";
  } else if (verb == "press" || verb == "hold") {
    c.kind = verb == "press" ? Kind::press : Kind::hold;
    std::size_t from = 1;
    if (c.kind == Kind::press) {
      if (w.size() < 2) return "press needs a key";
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

SeekTrace::SeekTrace(SeekTraceWorld& world) : world_(world) {
  world_.content.onFeedback = [this](const std::string& text) {
    if (text == feedback_) return;
    feedback_ = text;
    record("feedback \"" + text + "\"");
  };
  world_.windowServer.onWarp = [this](Point p) { record("pointer " + number(p.x) + " " + number(p.y)); };
  world_.poster.onPost = [this](const InputEvent& event) {
    if (event.isKey()) return;  // keys show as what applications receive
    std::string described = SimMachine::describe(event);  // "app TYPE flags=0x..."
    std::string type = described.substr(4, described.find(' ', 4) - 4);
    char flags[32];
    std::snprintf(flags, sizeof flags, "0x%llx", static_cast<unsigned long long>(event.flags));
    record("mouse " + type + " click=" + std::to_string(event.clickState) + " flags=" + flags + " at " +
           number(event.x) + " " + number(event.y));
  };
  world_.overlays.setDrawObserver([this](const SimOverlaySurface& surface) { overlayChanged(surface); });
}

void SeekTrace::record(const std::string& what) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f ", world_.keyboard.runtime.manualClock().elapsed());
  lines_.emplace_back(world_.keyboard.machine.transcript().size(), time + what);
}

void SeekTrace::overlayChanged(const SimOverlaySurface& surface) {
  std::string screen = "?";
  for (const Screen& s : world_.screenList()) {
    if (s.frame == surface.frame()) screen = std::to_string(s.id);
  }
  std::string what;
  if (surface.isClosed()) {
    what = "closed";
  } else {
    std::string plain, selected, line;
    for (const OverlayPrimitive& p : surface.drawing()) {
      if (p.kind == OverlayPrimitive::Kind::strokeLine) {
        line = " line " + point(p.from) + " " + point(p.to);
        continue;
      }
      // Back from the highlight to the rectangle it was drawn for.
      const Rect r(p.rect.x() + 1, p.rect.y() + 4, p.rect.width() - 2, p.rect.height() - 6);
      if (p.color == OverlayColor::systemYellow) {
        plain += " " + rect(r);
      } else {
        selected = " selected " + rect(r);
      }
    }
    what = plain.empty() && selected.empty() ? "empty" : (plain.empty() ? "" : " plain" + plain) + selected + line;
    if (what.front() == ' ') what.erase(0, 1);
  }
  for (auto& [drawnSurface, last] : drawn_) {
    if (drawnSurface != &surface) continue;
    if (last == what) return;  // a redraw of the same picture
    last = what;
    record("overlay " + screen + " " + what);
    return;
  }
  drawn_.emplace_back(&surface, what);
  record("overlay " + screen + " " + what);
}

void SeekTrace::applyScreens() { world_.setScreens(screens_, mainScreen_.value_or(0)); }

void SeekTrace::applyWindow() {
  if (window_) world_.frontWindow(*window_, elements_);
}

void SeekTrace::run(const Command& c) {
  using Kind = Command::Kind;
  auto rectOf = [&] { return Rect(c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]); };
  switch (c.kind) {
    case Kind::screen:
      if (c.main) mainScreen_ = screens_.size();
      screens_.push_back(rectOf());
      applyScreens();
      break;
    case Kind::text: {
      const std::size_t index = static_cast<std::size_t>(c.display - 1);
      if (index >= screens_.size()) {
        record("error: no screen " + std::to_string(c.display));
        break;
      }
      const Rect& frame = screens_[index];
      const SeekTraceRecognizer::Line line{
          c.text, Rect(c.numbers[0] / frame.width(), c.numbers[1] / frame.height(), c.numbers[2] / frame.width(),
                       c.numbers[3] / frame.height())};
      for (CaptureFilterType pass : {CaptureFilterType::basic, CaptureFilterType::blueOnBlack}) {
        if (c.pass && *c.pass != pass) continue;
        world_.recognizer.addLine(c.display - 1, pass, line);
      }
      break;
    }
    case Kind::window:
      window_ = rectOf();
      applyWindow();
      break;
    case Kind::element:
      elements_ += c.text + "\n";
      applyWindow();
      break;
    case Kind::shortcut:
      world_.shortcuts.trigger(c.text);
      break;
    case Kind::type:
      world_.typeInBar(c.text);
      break;
    case Kind::press:
      if (c.flags) world_.holdModifiers(held_ | c.flags);
      world_.pressInBar(c.key, c.characters);
      if (c.flags) world_.holdModifiers(held_);
      break;
    case Kind::hold:
      held_ = c.flags;
      world_.holdModifiers(held_);
      break;
    case Kind::scroll: {
      PointerEvent event;
      event.kind = PointerEventKind::scrollWheel;
      event.scrollingDeltaX = c.numbers[0];
      event.scrollingDeltaY = c.numbers[1];
      world_.pointer.sendEvent(event, /*toOtherApplication=*/true);
      break;
    }
    case Kind::drag:
      world_.bar.panel.drag({c.numbers[0], c.numbers[1]});
      break;
  }
}

std::vector<std::string> SeekTrace::mergedWith(const std::vector<std::string>& machine) const {
  std::vector<std::string> out;
  std::size_t next = 0;
  for (std::size_t i = 0; i <= machine.size(); ++i) {
    while (next < lines_.size() && lines_[next].first <= i) out.push_back(lines_[next++].second);
    if (i < machine.size()) out.push_back(machine[i]);
  }
  return out;
}

}  // namespace quintrel
