#pragma once

#include <memory>

#include "seek/ScreenMatch.h"
#include "seek/TextMatch.h"

namespace quintrel {

// The match the user is on.
struct SelectedMatch {
  // Position in all screens' lists laid end to end, from 0 (shown as index + 1).
  int index = 0;
  TextMatch match;
  std::shared_ptr<ScreenMatch> screenMatch;
  // Position inside screenMatch->matches, from 0.
  int screenIndex = 0;
};

}  // namespace quintrel
