#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quintrel {

// Small appearance records the entry bar hands to the toolkit as they are.

struct EntryBarFont {
  enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
  std::string family;  // empty: the system font
  double size = 20;
  Weight weight = Weight::light;
  bool operator==(const EntryBarFont&) const = default;
};

// An image by name (a theme icon or resource name) with the text that describes it to
// assistive technology; the action button uses that text as its tooltip.
struct EntryBarImage {
  std::string name;
  std::string accessibilityDescription;
  bool operator==(const EntryBarImage&) const = default;
};

struct EntryBarMenuItem {
  std::string title;
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  std::function<void()> action;  // run on the main thread when the item is chosen
};

struct EntryBarMenu {
  std::vector<EntryBarMenuItem> items;
};

}  // namespace quintrel
