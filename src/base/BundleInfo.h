#pragma once

#include <optional>
#include <string>

namespace quintrel {

// What the program knows about its own package: the names it shows and files things under.
struct BundleInfo {
  std::string displayName;  // shown to the user; may be empty
  std::string name;         // short name; the fallback for displayName
  std::string executable;   // the program file's name
  std::string identifier;   // reverse-DNS identifier, e.g. "com.vantorel.Quintrel"
  // The marketing version ("2.1") and the build number ("214"); absent when the package does
  // not say.
  std::optional<std::string> shortVersion = {};
  std::optional<std::string> version = {};
  // The copyright line the about window shows; absent when the package does not say.
  std::optional<std::string> copyright = {};

  // The name to show: the display name, else the short name (empty when both are).
  const std::string& shownName() const { return displayName.empty() ? name : displayName; }
};

}  // namespace quintrel
