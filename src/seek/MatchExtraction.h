#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "ports/TextRecognizer.h"
#include "seek/TextMatch.h"

namespace quintrel {

// Finds the query in recognised lines: at most one match per line (its first occurrence,
// ASCII case folded), in line order. The line's normalised box of the found range is scaled
// to size (width and height truncated to whole points) and moved by offset. A match whose
// moved origin lies in the exclusion rectangle is dropped, so the entry bar does not find
// its own text.
std::vector<TextMatch> extractMatches(const std::vector<TextObservation>& observations,
                                      const std::string& query, const std::optional<Rect>& exclusion,
                                      const Rect& size, Point offset);

}  // namespace quintrel
