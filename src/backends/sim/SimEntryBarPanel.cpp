/*
 * Tracks a panel's frame, key status and modal sessions, and reports changes to the events object
 * if one is set. Programmatic moves and simulated drags share moveTo, so both raise the same
 * events.
 */
#include "backends/sim/SimEntryBarPanel.h"

namespace quintrel {

void SimEntryBarPanel::setFrameOrigin(const EntryBarPoint& origin) {
  EntryBarRect frame = frame_;
  frame.origin = origin;
  moveTo(frame);
}

void SimEntryBarPanel::moveTo(const EntryBarRect& frame) {
  // A change of size alone raises no move events.
  const bool moves = frame.origin != frame_.origin;
  if (moves && events_) events_->panelWillMove();
  // Set between the two events, so panelWillMove sees the old frame and panelDidMove the new one.
  frame_ = frame;
  if (moves && events_) events_->panelDidMove();
}

void SimEntryBarPanel::makeKeyAndOrderFront() {
  visible_ = true;
  if (key_) return;
  key_ = true;
  if (events_) events_->panelDidBecomeKey();
}

void SimEntryBarPanel::orderOut() {
  // Resigns while visible_ is still true, so the handler runs before the panel counts as hidden.
  resignKey();
  visible_ = false;
}

EntryBarModalSession SimEntryBarPanel::beginModalSession() {
  ++sessionsBegun_;
  // Ids count up from 1 and ended ones are not reused, so a stale session is caught as a misuse.
  activeSessions_.insert(++nextSession_);
  return EntryBarModalSession{nextSession_};
}

void SimEntryBarPanel::runModalSession(EntryBarModalSession session) {
  if (activeSessions_.count(session.id) == 0) ++sessionMisuses_;
  ++sessionRuns_;
}

void SimEntryBarPanel::endModalSession(EntryBarModalSession session) {
  if (activeSessions_.erase(session.id) == 0) ++sessionMisuses_;
}

void SimEntryBarPanel::drag(const EntryBarPoint& to, int steps) {
  const EntryBarPoint from = frame_.origin;
  for (int step = 1; step <= steps; ++step) {
    // From x 0 to 30 in 3 steps the origin goes to 10, 20 and 30. Zero steps move nothing.
    const double t = static_cast<double>(step) / steps;
    EntryBarRect frame = frame_;
    frame.origin = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    moveTo(frame);
  }
}

void SimEntryBarPanel::resignKey() {
  if (!key_) return;
  key_ = false;
  if (events_) events_->panelDidResignKey();
}

std::optional<EntryBarKeyEvent> SimEntryBarPanel::keyDown(const EntryBarKeyEvent& event) {
  // Does not depend on key status, unlike flagsChanged; without an events object the event passes
  // through unchanged.
  return events_ ? events_->keyDown(event) : std::optional<EntryBarKeyEvent>(event);
}

void SimEntryBarPanel::flagsChanged(const EntryBarKeyEvent& event) {
  if (key_ && events_) events_->flagsChanged(event);
}

}  // namespace quintrel
