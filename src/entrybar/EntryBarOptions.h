#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/KeyCode.h"
#include "ports/EntryBarAppearance.h"
#include "ports/EntryBarGeometry.h"

namespace quintrel {

class EntryBarDelegate;

// How an entry bar looks and behaves. Set the fields before making the bar.
class EntryBarOptions {
 public:
  EntryBarFont font;  // system font, 20 points, light
  // Corner radius of the background; the bordered root view uses radius + 1.
  double radius = 7;
  double width = 400;
  // Above 0: the bar is at least this fraction of the main screen's width.
  double relativeWidth = 0;
  // Height without the list.
  double height = 44;
  // Rows of the list shown before it scrolls; 0 means no list.
  int matchesShown = 6;
  double rowHeight = 20;
  // Placeholder of the field, and the window title when windowTitle is absent.
  std::string placeholder = "Search";
  // Keep the list's matches when the bar is shown again.
  bool persistMatches = false;
  // Remember the bar's position per screen and autosave its frame.
  bool persistPosition = true;
  // Place the bar below the main screen's centre.
  bool lowerPosition = false;
  EntryBarEdgeInsets edgeInsets{10, 10, 10, 10};
  int material = 6;  // the toolkit's popover material
  // Pause in typing, in seconds, before the delegate's reloadMatches; 0 or less: at once.
  double debounceTime = 0.1;
  // Keys passed to the delegate's handleKeyDown.
  std::vector<VirtualKeyCode> handledKeys;
  EntryBarDelegate* delegate = nullptr;  // not owned
  std::optional<std::string> windowTitle;
  // With an image, an action button shows it left of the field.
  std::optional<EntryBarImage> buttonImage;
  // Spacing in the row of button, field and label.
  double searchStackSpacing = 0;
  // Empty the field each time the bar is shown.
  bool clearOnShow = true;
  // Select the first row after each list reload.
  bool highlightFirst = true;
  // Return also chooses the selected row.
  bool enterSelectsMatch = true;
  std::optional<EntryBarMenu> searchButtonMenu;
  // False: the list never takes keyboard focus.
  bool matchesListFirstResponder = true;
  // Toolkit views placed at the right end of the search row; empty for none.
  std::any trailingStackView;
};

}  // namespace quintrel
