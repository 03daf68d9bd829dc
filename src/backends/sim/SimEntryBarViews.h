#pragma once

#include <optional>
#include <string_view>

#include "backends/sim/SimEntryBarContentView.h"
#include "backends/sim/SimEntryBarMatchesList.h"
#include "backends/sim/SimEntryBarPanel.h"
#include "backends/sim/SimEntryBarScreens.h"
#include "backends/sim/SimEntryBarSearchButton.h"
#include "backends/sim/SimEntryBarSearchField.h"
#include "ports/EntryBarViews.h"

namespace quintrel {

// One simulated entry bar's views, wired as a toolkit wires them: keys go through the panel's
// monitor and whatever it passes on reaches the field.
class SimEntryBarViews {
 public:
  SimEntryBarViews() = default;
  SimEntryBarViews(const SimEntryBarViews&) = delete;
  SimEntryBarViews& operator=(const SimEntryBarViews&) = delete;

  EntryBarViews views() { return {panel, screens, content, field, list, button}; }

  // A key press; answers what was passed on to the field (nothing when consumed).
  std::optional<EntryBarKeyEvent> press(const EntryBarKeyEvent& event);
  std::optional<EntryBarKeyEvent> pressKey(VirtualKeyCode keyCode, EventFlags flags = 0);
  // Types each character of a UTF-8 text as a key press. Characters without a named key
  // come with key code kUnnamedKey.
  void type(std::string_view text);

  static constexpr VirtualKeyCode kUnnamedKey = 0xFFFF;

  SimEntryBarPanel panel;
  SimEntryBarScreens screens;
  SimEntryBarContentView content;
  SimEntryBarSearchField field;
  SimEntryBarMatchesList list;
  SimEntryBarSearchButton button;
};

}  // namespace quintrel
