/*
 * Gathers the texts of the focused window's elements and later matches them against a query. parse
 * finds the window, lets traverse fill currentMapping_ on the global queue, and hands the result
 * over on the main queue. traverse asks elementText for each child it keeps and uses traversed_ to
 * visit an element once per parse. search works only on the mapping passed to it, so it does not
 * depend on the members a parse clears.
 */
#include "seek/AccessibilityParsing.h"

#include "seek/CaseInsensitiveSearch.h"
#include "seek/ScreenGeometry.h"

namespace quintrel {

namespace {

// Anything smaller than this either way cannot hold legible text.
constexpr double kMinimumExtent = 4.0;

// A missing value, a value of another type and an empty string all give nullopt, which lets
// elementText move on to its next attribute.
std::optional<std::string> nonEmptyText(const std::optional<AccessibilityValue>& value) {
  if (!value) return std::nullopt;
  const auto* text = std::get_if<std::string>(&*value);
  if (!text || text->empty()) return std::nullopt;
  return *text;
}

}  // namespace

AccessibilityParsing::AccessibilityParsing(Runtime& runtime, AccessibilityServices& services,
                                           Screens& screens)
    : runtime_(runtime), services_(services), screens_(screens) {}

void AccessibilityParsing::parse(std::function<void(Mapping)> completion) {
  currentMapping_.clear();
  AccessibilityElementPtr window = AccessibilityElement::focusedWindow(services_);
  if (!window) return;
  runtime_.globalQueue().async([this, window, completion = std::move(completion)]() mutable {
    traverse(*window, window->frame());
    runtime_.mainQueue().async([this, completion = std::move(completion)] {
      // The completion takes its Mapping by value and so gets its own copy; clearing the member
      // afterwards does not affect it.
      completion(currentMapping_);
      currentMapping_.clear();
      traversed_.clear();
    });
  });
}

void AccessibilityParsing::traverse(const AccessibilityElement& element, Rect clip) {
  auto children = element.children();
  if (!children || children->empty()) return;
  std::optional<std::optional<std::string>> parentRole;  // read once, only when needed
  for (const AccessibilityElementPtr& child : *children) {
    // Marked before any other test, so an element reachable through two parents, or through a
    // cycle, is handled once and the recursion ends.
    if (!traversed_.insert(child).second) continue;
    const auto role = child->role();
    // Text areas hold documents, not labels: too large and too volatile to be worth it.
    if (role == ax::kTextAreaRole) continue;
    if (role == ax::kTextFieldRole) {
      if (!parentRole) parentRole = element.role();
      // A text field directly inside another is dropped with its whole subtree; under a parent of
      // any other role it is kept.
      if (*parentRole == ax::kTextFieldRole) continue;
    }
    // The clip shrinks on the way down, so a child counts only where its ancestors show it. A
    // child 100 wide with 3 inside the clip is skipped, and its descendants with it.
    const Rect visible = child->frame().intersection(clip);
    if (visible.isNull()) continue;
    if (visible.width() < kMinimumExtent || visible.height() < kMinimumExtent) continue;
    if (auto text = elementText(*child)) currentMapping_[*text].push_back(child);
    traverse(*child, visible);
  }
}

std::optional<std::string> AccessibilityParsing::elementText(const AccessibilityElement& element) const {
  const AccessibilityRef ref = element.wrappedElement();
  // The first attribute with text wins, in the order value, help, title, placeholder, so an
  // element enters the mapping under one text at most.
  if (auto value = nonEmptyText(AccessibilityElement::attributeValue(services_, ax::kValue, ref))) return value;
  if (auto help = nonEmptyText(AccessibilityElement::attributeValue(services_, ax::kHelp, ref))) return help;
  // A button's title is drawn by the button itself and found by recognition; only its value
  // or help text adds something.
  if (element.role() != ax::kButtonRole) {
    if (auto title = nonEmptyText(AccessibilityElement::attributeValue(services_, ax::kTitle, ref))) return title;
  }
  // Reached only when the attributes above gave nothing, as in a search field nobody has typed in;
  // the placeholder is then the text on show.
  if (element.subrole() == ax::kSearchFieldSubrole) {
    return nonEmptyText(AccessibilityElement::attributeValue(services_, ax::kPlaceholderValue, ref));
  }
  return std::nullopt;
}

std::vector<AccessibilityParsing::Found> AccessibilityParsing::search(const std::string& query,
                                                                      const std::optional<Rect>& exclusion,
                                                                      const Mapping& mapping) const {
  const std::vector<Screen> screens = screens_.screens();
  std::vector<Found> found;
  for (const auto& [text, elements] : mapping) {
    if (!findCaseInsensitive(text, query)) continue;
    for (const AccessibilityElementPtr& element : elements) {
      const Rect frame = element->frame();
      // The element may have gone since the parse; there is nowhere to point at.
      if (frame.isNull()) continue;
      // Converted before the comparison because the exclusion is given in the same bottom-left
      // coordinates as the result.
      const Rect global = windowServerToGlobal(frame, screens);
      if (exclusion && global.intersects(*exclusion)) continue;
      found.push_back(Found{text, global});
    }
  }
  return found;
}

}  // namespace quintrel
