/*
 * Replays seek's commands on the simulated world and turns what seek does in reply into short text
 * lines. run() either extends the scene kept here and hands it to the world again, or forwards one
 * input directly. The replies come back through callbacks that the constructor installs; they
 * format what they are told and pass it to record(), which forwards it to onObservation. Repeated
 * feedback texts and repeated overlay pictures are held back. The callbacks capture this, so the
 * world must outlive the session, whose destructor clears them.
 */
#include "backends/sim/SeekTraceSession.h"

#include <cmath>
#include <cstdio>

#include "backends/sim/SimMachine.h"

namespace quintrel {
namespace {

// A value within 1e-6 of a whole number prints as that number, so rounding noise never shows:
// 99.9999999 gives 100. Others get two decimals with trailing zeros cut, so 12.50 gives 12.5.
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

}  // namespace

SeekTraceSession::SeekTraceSession(SeekTraceWorld& world) : world_(world) {
  world_.content.onFeedback = [this](const std::string& text) {
    if (text == feedback_) return;
    feedback_ = text;
    record("feedback \"" + text + "\"");
  };
  world_.windowServer.onWarp = [this](Point p) { record("pointer " + number(p.x) + " " + number(p.y)); };
  world_.poster.onPost = [this](const InputEvent& event) {
    if (event.isKey()) return;  // keys show as what applications receive
    std::string described = SimMachine::describe(event);  // "app TYPE flags=0x..."
    // Takes the second word: the four characters of "app " are skipped, and the next space ends
    // the type.
    std::string type = described.substr(4, described.find(' ', 4) - 4);
    char flags[32];
    std::snprintf(flags, sizeof flags, "0x%llx", static_cast<unsigned long long>(event.flags));
    record("mouse " + type + " click=" + std::to_string(event.clickState) + " flags=" + flags + " at " +
           number(event.x) + " " + number(event.y));
  };
  world_.overlays.setDrawObserver([this](const SimOverlaySurface& surface) { overlayChanged(surface); });
}

SeekTraceSession::~SeekTraceSession() {
  world_.content.onFeedback = nullptr;
  world_.windowServer.onWarp = nullptr;
  world_.poster.onPost = nullptr;
  world_.overlays.setDrawObserver(nullptr);
}

// Without a listener the observation is dropped, not kept for later.
void SeekTraceSession::record(const std::string& what) {
  if (onObservation) onObservation(what);
}

void SeekTraceSession::overlayChanged(const SimOverlaySurface& surface) {
  // A surface belongs to the screen with an equal frame; "?" stays if there is none.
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
      // For example, a highlight 99,196,52,26 comes back as 100,200,50,20. Yellow rectangles add
      // up in drawing order, while of the others only the last one is kept.
      if (p.color == OverlayColor::systemYellow) {
        plain += " " + rect(r);
      } else {
        selected = " selected " + rect(r);
      }
    }
    // Each part brings its own leading space, and the first one is removed below. The line is
    // added only when there is a rectangle.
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
  // The first picture of a surface is reported whatever it shows, and kept for comparison with the
  // next one.
  drawn_.emplace_back(&surface, what);
  record("overlay " + screen + " " + what);
}

// Until a screen is marked as main, the first one is.
void SeekTraceSession::applyScreens() { world_.setScreens(screens_, mainScreen_.value_or(0)); }

void SeekTraceSession::applyWindow() {
  // Elements that come before their window wait in elements_ until there is a frame to put them
  // in.
  if (window_) world_.frontWindow(*window_, elements_);
}

// Reads c.numbers by position: x, y, width and height for rectangles, two values for scroll and
// drag.
void SeekTraceSession::run(const SeekTrace::Command& c) {
  using Kind = SeekTrace::Command::Kind;
  auto rectOf = [&] { return Rect(c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]); };
  switch (c.kind) {
    case Kind::screen:
      // Taken before the push, the size is the index of the screen being added. A later main
      // screen replaces an earlier one.
      if (c.main) mainScreen_ = screens_.size();
      screens_.push_back(rectOf());
      applyScreens();
      break;
    case Kind::text: {
      // Displays count from 1. A display of 0 becomes a huge index and so ends in the error below.
      const std::size_t index = static_cast<std::size_t>(c.display - 1);
      if (index >= screens_.size()) {
        record("error: no screen " + std::to_string(c.display));
        break;
      }
      const Rect& frame = screens_[index];
      // The recogniser gets fractions of the screen: on a 1000 by 500 frame, 100,50,200,25 becomes
      // 0.1,0.1,0.2,0.05.
      const SeekTraceRecognizer::Line line{
          c.text, Rect(c.numbers[0] / frame.width(), c.numbers[1] / frame.height(), c.numbers[2] / frame.width(),
                       c.numbers[3] / frame.height())};
      // A command that names no pass adds its line to both.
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
      // pressInBar() sends the modifiers the world holds at that moment, so the key's own flags
      // are added before it and the lasting ones restored after it.
      if (c.flags) world_.holdModifiers(held_ | c.flags);
      world_.pressInBar(c.key, c.characters);
      if (c.flags) world_.holdModifiers(held_);
      break;
    case Kind::hold:
      // Replaces the held set instead of adding to it, so flags of 0 release everything.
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

}  // namespace quintrel
