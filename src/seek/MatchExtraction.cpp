/*
 * Searches each line's top candidate for the query, turns the found byte range into a box and
 * scales it to a placed rectangle; a line that fails any of these steps yields nothing.
 */
#include "seek/MatchExtraction.h"

#include <cmath>

#include "seek/CaseInsensitiveSearch.h"

namespace quintrel {

std::vector<TextMatch> extractMatches(const std::vector<TextObservation>& observations,
                                      const std::string& query, const std::optional<Rect>& exclusion,
                                      const Rect& size, Point offset) {
  const double width = std::trunc(size.width());
  const double height = std::trunc(size.height());
  std::vector<TextMatch> matches;
  for (const TextObservation& observation : observations) {
    if (!observation.topCandidate) continue;
    const std::string& line = observation.topCandidate->string();
    auto at = findCaseInsensitive(line, query);
    if (!at) continue;
    auto box = observation.topCandidate->boundingBox(*at, *at + query.size());
    if (!box || box->isNull()) continue;
    // With width 1000 and offset x 20, a box x of 0.25 and width 0.1 give x 270 and width 100.
    Rect r(box->x() * width + offset.x, box->y() * height + offset.y, box->width() * width,
           box->height() * height);
    if (exclusion && exclusion->contains(r.origin)) continue;
    matches.push_back(TextMatch{line, r});
  }
  return matches;
}

}  // namespace quintrel
