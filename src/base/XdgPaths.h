#pragma once

#include <filesystem>

namespace quintrel {

// The XDG base directories: $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME, each falling
// back to its standard place under $HOME when unset, empty or not absolute.
struct XdgPaths {
  static std::filesystem::path configHome();
  static std::filesystem::path dataHome();   // where "Application Support" lives here
  static std::filesystem::path cacheHome();
};

}  // namespace quintrel
