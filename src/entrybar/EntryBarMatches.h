#pragma once

#include <any>
#include <optional>
#include <vector>

namespace quintrel {

// Matches a delegate hands back at once for a text change.
struct EntryBarMatches {
  std::vector<std::any> matches;  // one per row
  std::optional<int> highlightIndex;  // the row to select
  bool displayMatches = true;  // false: leave the list as it is
};

}  // namespace quintrel
