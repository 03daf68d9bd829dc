#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ports/EntryBarGeometry.h"
#include "ports/EntryBarKeyEvent.h"

namespace quintrel {

struct EntryBarModalSession {
  std::uint64_t id = 0;
  bool operator==(const EntryBarModalSession&) const = default;
};

// What the toolkit tells the bar about its panel; called on the main thread.
class EntryBarPanelEvents {
 public:
  virtual ~EntryBarPanelEvents() = default;
  virtual void panelDidBecomeKey() = 0;
  virtual void panelDidResignKey() = 0;
  // Sent around every change of the panel's origin, whether the user dragged it or the bar
  // moved it itself.
  virtual void panelWillMove() = 0;
  virtual void panelDidMove() = 0;
  // Every key-down the application receives (an application-local monitor). Answers the event
  // to deliver on to the focused view (the field), or nothing to consume it.
  virtual std::optional<EntryBarKeyEvent> keyDown(const EntryBarKeyEvent& event) = 0;
  // Modifier changes while the panel is key.
  virtual void flagsChanged(const EntryBarKeyEvent& event) = 0;
};

// The bar's window: a borderless, non-activating floating panel that can become key, with a
// clear background, movable by its background, transient across spaces, shown and hidden
// without animation.
class EntryBarPanel {
 public:
  virtual ~EntryBarPanel() = default;

  virtual void setEvents(EntryBarPanelEvents* events) = 0;  // nullptr detaches
  virtual void setTitle(const std::string& title) = 0;
  // Names the saved frame; the toolkit restores it now if one was saved and keeps it current.
  virtual void setFrameAutosaveName(const std::string& name) = 0;

  virtual EntryBarRect frame() const = 0;
  virtual void setFrame(const EntryBarRect& frame) = 0;
  virtual void setFrameOrigin(const EntryBarPoint& origin) = 0;

  // Shows the panel and gives it keyboard focus without activating the application.
  virtual void makeKeyAndOrderFront() = 0;
  // Hides the panel; it resigns key status first if it had it.
  virtual void orderOut() = 0;
  virtual bool isKey() const = 0;

  // A modal session for the panel: while it runs, the application's other windows take no
  // input. Running it once processes what is pending and returns.
  virtual EntryBarModalSession beginModalSession() = 0;
  virtual void runModalSession(EntryBarModalSession session) = 0;
  virtual void endModalSession(EntryBarModalSession session) = 0;
};

}  // namespace quintrel
