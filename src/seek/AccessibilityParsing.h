#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "accessibility/AccessibilityElement.h"
#include "base/Geometry.h"
#include "base/Runtime.h"
#include "ports/Screens.h"

namespace quintrel {

// The accessibility text source of seek: walks the focused window's element tree once per
// seek and collects every text it shows with the elements carrying it, then answers which
// of them contain the typed text and where they are now.
class AccessibilityParsing {
 public:
  using Mapping = std::map<std::string, std::vector<AccessibilityElementPtr>>;

  struct Found {
    std::string text;
    Rect rect;  // bottom-left-origin screen coordinates
    bool operator==(const Found&) const = default;
  };

  AccessibilityParsing(Runtime& runtime, AccessibilityServices& services, Screens& screens);

  // Walks the focused window on the global queue and hands the mapping to the completion on
  // the main queue. Without a focused window the completion is never called. Do not start a
  // parse while one is running.
  void parse(std::function<void(Mapping)> completion);

  // The elements of the mapping whose text contains the query (ASCII case folded), with their
  // current frames flipped to bottom-left origin; elements meeting the exclusion are left out.
  std::vector<Found> search(const std::string& query, const std::optional<Rect>& exclusion,
                            const Mapping& mapping) const;

  // Steps of a parse; public for tests.
  void traverse(const AccessibilityElement& element, Rect clip);
  std::optional<std::string> elementText(const AccessibilityElement& element) const;

  const Mapping& currentMapping() const { return currentMapping_; }

 private:
  Runtime& runtime_;
  AccessibilityServices& services_;
  Screens& screens_;
  Mapping currentMapping_;
  std::unordered_set<AccessibilityElementPtr, AccessibilityElementHash, AccessibilityElementEqual> traversed_;
};

}  // namespace quintrel
