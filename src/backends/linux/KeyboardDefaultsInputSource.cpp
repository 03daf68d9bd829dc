/*
 * Takes the keyboard layout from a configuration file and selects the matching input source id.
 * The constructor reads the file once, so a layout is selected from the start, and then has the
 * watcher call reload on changes. Every path through reload ends in a select, with US as the
 * fallback.
 */
#include "backends/linux/KeyboardDefaultsInputSource.h"

#include <system_error>

#include "backends/linux/XkbInputSourceIds.h"
#include "base/BoundedFile.h"
#include "logging/Logging.h"

namespace quintrel {
namespace {
constexpr std::size_t kMaxFileBytes = 64 * 1024;
}

KeyboardDefaultsInputSource::KeyboardDefaultsInputSource(Scheduler& mainQueue, FileWatcher& watcher,
                                                         Logging& logging, std::filesystem::path path)
    : TrackedInputSource(mainQueue), logging_(logging), path_(std::move(path)) {
  reload();
  watch_ = watcher.watch(path_, [this] { reload(); });
}

void KeyboardDefaultsInputSource::reload() {
  std::error_code missing;
  // The error_code form does not throw; a path that cannot be examined counts as missing, and US
  // is selected without a log line.
  if (!std::filesystem::exists(path_, missing)) {
    select("com.apple.keylayout.US");
    return;
  }
  std::string error;
  const auto text = readFileAtMost(path_, kMaxFileBytes, error);
  const auto layout = text ? XkbInputSourceIds::fromKeyboardDefaults(*text) : std::nullopt;
  if (!layout) {
    logging_.info("Keyboard layout: " + (text ? path_.string() + ": no XKBLAYOUT" : error) + "; US assumed");
    select("com.apple.keylayout.US");
    return;
  }
  select(XkbInputSourceIds::idFor(*layout));
}

}  // namespace quintrel
