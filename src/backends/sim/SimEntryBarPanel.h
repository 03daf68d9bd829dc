#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "ports/EntryBarPanel.h"

namespace quintrel {

// An entry bar panel in memory. Like a real window it reports moves around every change of
// its origin and resigns key status when hidden; tests play the user with drag, resignKey
// and the key methods.
class SimEntryBarPanel : public EntryBarPanel {
 public:
  void setEvents(EntryBarPanelEvents* events) override { events_ = events; }
  void setTitle(const std::string& title) override { title_ = title; }
  void setFrameAutosaveName(const std::string& name) override { autosaveName_ = name; }
  EntryBarRect frame() const override { return frame_; }
  void setFrame(const EntryBarRect& frame) override { moveTo(frame); }
  void setFrameOrigin(const EntryBarPoint& origin) override;
  void makeKeyAndOrderFront() override;
  void orderOut() override;
  bool isKey() const override { return key_; }
  EntryBarModalSession beginModalSession() override;
  void runModalSession(EntryBarModalSession session) override;
  void endModalSession(EntryBarModalSession session) override;

  const std::string& title() const { return title_; }
  const std::string& autosaveName() const { return autosaveName_; }
  bool isVisible() const { return visible_; }
  const std::set<std::uint64_t>& activeSessions() const { return activeSessions_; }
  int sessionsBegun() const { return sessionsBegun_; }
  int sessionRuns() const { return sessionRuns_; }
  // Sessions ended or run that were not running: always a fault of the caller.
  int sessionMisuses() const { return sessionMisuses_; }

  // The user drags the panel's origin to a point, in a few steps as a drag reports them.
  void drag(const EntryBarPoint& to, int steps = 3);
  // Another application takes keyboard focus.
  void resignKey();
  // A key-down as the application's local monitor sees it; answers what goes on to the field.
  std::optional<EntryBarKeyEvent> keyDown(const EntryBarKeyEvent& event);
  void flagsChanged(const EntryBarKeyEvent& event);

 private:
  void moveTo(const EntryBarRect& frame);

  EntryBarPanelEvents* events_ = nullptr;
  std::string title_;
  std::string autosaveName_;
  EntryBarRect frame_;
  bool key_ = false;
  bool visible_ = false;
  std::uint64_t nextSession_ = 0;
  std::set<std::uint64_t> activeSessions_;
  int sessionsBegun_ = 0;
  int sessionRuns_ = 0;
  int sessionMisuses_ = 0;
};

}  // namespace quintrel
