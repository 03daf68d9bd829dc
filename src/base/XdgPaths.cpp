#include "base/XdgPaths.h"

#include <cstdlib>

namespace quintrel {

namespace {

std::filesystem::path home() {
  const char* value = std::getenv("HOME");
  return value && *value ? std::filesystem::path(value) : std::filesystem::path("/tmp");
}

std::filesystem::path fromEnvironment(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && *value) {
    std::filesystem::path path(value);
    if (path.is_absolute()) return path;
  }
  return home() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path XdgPaths::configHome() { return fromEnvironment("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path XdgPaths::dataHome() { return fromEnvironment("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path XdgPaths::cacheHome() { return fromEnvironment("XDG_CACHE_HOME", ".cache"); }

}  // namespace quintrel
