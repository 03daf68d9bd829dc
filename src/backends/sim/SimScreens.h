#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "ports/Screens.h"

namespace quintrel {

// Screens the test lays out; the first one is the first screen.
class SimScreens : public Screens {
 public:
  void setScreens(std::vector<Screen> screens);
  // Index into the list of the screen holding the key window; absent for none.
  void setMainScreen(std::optional<std::size_t> index);

  std::vector<Screen> screens() override;
  std::optional<Screen> mainScreen() override;

 private:
  mutable std::mutex mutex_;
  std::vector<Screen> screens_;
  std::optional<std::size_t> main_ = 0;
};

}  // namespace quintrel
