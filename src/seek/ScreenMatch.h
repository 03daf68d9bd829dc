#pragma once

#include <vector>

#include "ports/Screens.h"
#include "seek/TextMatch.h"

namespace quintrel {

// The matches on one screen, in display order. Shared between the coordinator's list and
// the selected match.
class ScreenMatch {
 public:
  ScreenMatch(Screen screen, std::vector<TextMatch> matches = {})
      : screen(std::move(screen)), matches(std::move(matches)) {}

  const Screen screen;
  std::vector<TextMatch> matches;
};

}  // namespace quintrel
