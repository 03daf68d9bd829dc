#pragma once

#include <optional>
#include <string>

#include "ports/EntryBarGeometry.h"

namespace quintrel {

struct EntryBarScreen {
  std::string id;  // stable for as long as the screen is attached
  EntryBarRect frame;
  EntryBarRect visibleFrame;  // without menu bar and docks/panels
  bool operator==(const EntryBarScreen&) const = default;
};

// The screens the bar can be on.
class EntryBarScreens {
 public:
  virtual ~EntryBarScreens() = default;
  // The screen holding the key window (or the pointer when none is key); none when headless.
  virtual std::optional<EntryBarScreen> mainScreen() const = 0;
};

}  // namespace quintrel
