/*
 * Stores a screen list and a main index behind one mutex, and hands out copies so that callers
 * read without holding it.
 */
#include "backends/sim/SimScreens.h"

namespace quintrel {

void SimScreens::setScreens(std::vector<Screen> screens) {
  std::lock_guard lock(mutex_);
  screens_ = std::move(screens);
}

void SimScreens::setMainScreen(std::optional<std::size_t> index) {
  std::lock_guard lock(mutex_);
  main_ = index;
}

std::vector<Screen> SimScreens::screens() {
  std::lock_guard lock(mutex_);
  return screens_;
}

std::optional<Screen> SimScreens::mainScreen() {
  std::lock_guard lock(mutex_);
  // The index is checked on reading, so it may be set before the screens: index 1 with one screen
  // gives none.
  if (!main_ || *main_ >= screens_.size()) return std::nullopt;
  return screens_[*main_];
}

}  // namespace quintrel
