/*
 * Compares the touch side of the replayed world with its state at the previous call and writes a
 * transcript line for what differs. Lists are followed by a count of the entries already told, so
 * each new entry gets its line. Switches are followed by their last value, so one that flips and
 * flips back between two calls leaves no trace. Touch events go in at the caller's mark; the other
 * lines follow in the order of the blocks in report.
 */
#include "backends/sim/TouchTraceObserver.h"

#include <cstdio>

#include "backends/sim/TraceReplayWorld.h"
#include "touch/TouchPhase.h"

namespace quintrel {

namespace {

std::string phaseName(int phase) {
  switch (phase) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::stationary: return "stationary";
    case TouchPhase::ended: return "ended";
    default: return std::to_string(phase);
  }
}

std::string hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Whole numbers without a fraction, others with up to three decimals.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  // A finite value of ordinary size prints with a point and three digits, so the erase stops at
  // the point at the latest: 100.000 becomes "100." and then "100", while 0.250 becomes "0.25".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

std::string TouchTraceObserver::describe(const TouchEvent& event) {
  std::string out = event.cgEvent ? "ws " : "mt ";
  out += hex(static_cast<std::uint64_t>(event.deviceId));
  if (event.touches.empty()) out += " none";
  for (const Touch& touch : event.touches) {
    out += ' ' + std::to_string(touch.id) + ':' + phaseName(touch.phase);
  }
  if (event.gestureEnded) out += ", gesture ended";
  return out;
}

void TouchTraceObserver::report(TraceReplayWorld& world, std::size_t mark) {
  SimTouchWorld& touch = world.touch;

  const auto& events = touch.touchEvents();
  // The mark moves on by one per event, so several events of one command keep their order.
  for (; touchEventsSeen_ < events.size(); ++touchEventsSeen_) {
    world.observeAt(mark++, "touch " + describe(events[touchEventsSeen_]));
  }

  if (const bool hyper = world.keyboard.keyState.gestureHyperActive; hyper != hyper_) {
    hyper_ = hyper;
    world.observe(hyper ? "gesture hyper on" : "gesture hyper off");
  }

  if (OneDrawRecognizer* recognizer = touch.recognizer()) {
    if (const bool frozen = recognizer->cursorFreeze().frozen(); frozen != frozen_) {
      frozen_ = frozen;
      world.observe(frozen ? "pointer frozen" : "pointer released");
    }
  }
  const auto& warps = touch.pointer.warps();
  for (; warpsSeen_ < warps.size(); ++warpsSeen_) {
    world.observe("pointer held at " + number(warps[warpsSeen_].x) + "," +
                  number(warps[warpsSeen_].y));
  }

  const auto& windows = touch.windows.windows();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const SimViewerWindow& window = *windows[i];
    const std::string id =
        hex(static_cast<std::uint64_t>(
            ViewerManager::parseIdentifier(window.identifier().value_or("")).value_or(0)));
    // Entries pair with the world's windows by index, which holds only while that list grows at
    // its end. A window first seen hidden gets its entry here as well, but no line.
    if (i >= windows_.size()) {
      windows_.push_back({});
      if (window.isVisible()) {
        const WindowSize size = window.contentSize();
        const WindowPoint origin = window.frameOrigin();
        world.observe("viewer open " + id + " " + number(size.width) + "x" +
                      number(size.height) + " at " + number(origin.x) + "," +
                      number(origin.y));
      }
    } else if (windows_[i].visible && !window.isVisible()) {
      world.observe("viewer closed " + id);
    }
    windows_[i].visible = window.isVisible();
  }

  if (ViewerManager* viewer = touch.viewer()) {
    if (const bool active = viewer->isViewerActive(); active != viewerActive_) {
      viewerActive_ = active;
      world.observe(active ? "viewer on" : "viewer off");
    }
  }
}

}  // namespace quintrel
