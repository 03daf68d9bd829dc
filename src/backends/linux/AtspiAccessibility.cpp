/*
 * Answers questions about other programs' elements by turning numbered handles into bus objects,
 * asking AtspiBus, and turning any objects in the answer back into handles. A public call first
 * copies its object out of the handle table with object(), then talks to the bus without the lock,
 * and hands new objects to refFor(). ids_ and objects_ are the two directions of one table: they
 * change together, under mutex_. When the table reaches pruneAt_, entries whose bus name has no
 * owner are dropped before the next one is added.
 */
#include "backends/linux/AtspiAccessibility.h"

#include <algorithm>
#include <climits>
#include <set>

#include "backends/linux/AtspiRoles.h"

namespace quintrel {

namespace {

// Numbering starts above kDesktop, so zero is never in the table and every lookup of it comes back
// absent.
constexpr std::uint64_t kNothing = 0;
constexpr std::uint64_t kDesktop = 1;
// Handles kept before the first look for applications that have quit.
constexpr std::size_t kFirstPrune = 20000;
// A window is never this far above an element; a longer walk is a cycle in a broken tree.
constexpr int kLongestWalkUp = 128;

// No valid bus name or object path contains a newline, so two different pairs cannot run together
// into the same key.
std::string keyOf(const AtspiObject& object) { return object.bus + '\n' + object.path; }

// Only INT_MIN means off screen. Other negative corners are real: a monitor left of the main one
// can give x = -1920.
bool isOnScreen(const std::array<std::int32_t, 4>& extents) {
  return extents[0] != INT_MIN && extents[1] != INT_MIN;
}

// Turns an empty string into an absent attribute, so callers see one form of "nothing there".
std::optional<AccessibilityValue> nonEmpty(std::optional<std::string> text) {
  if (!text || text->empty()) return std::nullopt;
  return AccessibilityValue(std::move(*text));
}

}  // namespace

// The desktop goes into both maps by hand, so systemWide() can return its handle without a lookup
// and refFor() finds the same number for it.
AtspiAccessibility::AtspiAccessibility(std::unique_ptr<AtspiBus> bus)
    : bus_(std::move(bus)), nextId_(kDesktop + 1), pruneAt_(kFirstPrune) {
  const AtspiObject desktop = AtspiBus::desktop();
  ids_[keyOf(desktop)] = kDesktop;
  objects_[kDesktop] = desktop;
}

std::size_t AtspiAccessibility::handleCount() const {
  std::lock_guard lock(mutex_);
  return objects_.size();
}

// Returns a copy, so the lock is free during the bus calls that follow and a prune on another
// thread cannot pull the object away.
std::optional<AtspiObject> AtspiAccessibility::object(AccessibilityRef element) const {
  std::lock_guard lock(mutex_);
  const auto it = objects_.find(element.id);
  if (it == objects_.end()) return std::nullopt;
  return it->second;
}

// Lookup and insertion share one lock, so two threads meeting the same element get the same
// number. Numbers only go up: a handle dropped by a prune is not given to another element later.
AccessibilityRef AtspiAccessibility::refFor(const AtspiObject& object) {
  std::lock_guard lock(mutex_);
  const std::string key = keyOf(object);
  if (auto it = ids_.find(key); it != ids_.end()) return AccessibilityRef{it->second};
  if (objects_.size() >= pruneAt_) pruneLocked();
  const std::uint64_t id = nextId_++;
  ids_.emplace(key, id);
  objects_.emplace(id, object);
  return AccessibilityRef{id};
}

std::vector<AccessibilityRef> AtspiAccessibility::refsFor(const std::vector<AtspiObject>& objects) {
  std::vector<AccessibilityRef> refs;
  refs.reserve(objects.size());
  for (const AtspiObject& object : objects) refs.push_back(refFor(object));
  return refs;
}

// The caller holds mutex_. Owners are asked for per bus name, not per element: 20000 elements from
// ten applications cost ten questions.
void AtspiAccessibility::pruneLocked() {
  std::set<std::string> gone;
  std::set<std::string> asked;
  for (const auto& [id, object] : objects_) {
    if (id == kDesktop || !asked.insert(object.bus).second) continue;
    if (!bus_->hasOwner(object.bus)) gone.insert(object.bus);
  }
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (gone.count(it->second.bus)) {
      // The key is built from the object, so this must come before the object itself is erased.
      ids_.erase(keyOf(it->second));
      it = objects_.erase(it);
    } else {
      ++it;
    }
  }
  // Doubling keeps prunes rare when many elements survive: 15000 left moves the next one to 30000,
  // while 5000 left keeps it at 20000.
  pruneAt_ = std::max(kFirstPrune, objects_.size() * 2);
}

// The state is a mask, not a bit number. Absent means the states could not be read, which callers
// keep apart from false.
std::optional<bool> AtspiAccessibility::hasState(const AtspiObject& object, std::uint64_t state) {
  const auto states = bus_->states(object);
  if (!states) return std::nullopt;
  return (*states & state) != 0;
}

// Starts at the object itself, so a window is its own window. Reaching the application, or failing
// to read a role or parent, ends the walk with nothing.
std::optional<AtspiObject> AtspiAccessibility::windowOf(const AtspiObject& object) {
  std::optional<AtspiObject> current = object;
  for (int step = 0; current && step < kLongestWalkUp; ++step) {
    const auto role = bus_->role(*current);
    if (!role || *role == atspi::kRoleApplication) return std::nullopt;
    if (atspi::isWindowRole(*role)) return current;
    current = bus_->parent(*current);
  }
  return std::nullopt;
}

std::vector<AtspiObject> AtspiAccessibility::windowsOf(const AtspiObject& application) {
  std::vector<AtspiObject> windows;
  // An unreadable child list counts as empty, and a child whose role cannot be read is left out.
  // Only direct children are looked at.
  for (AtspiObject& child : bus_->children(application).value_or(std::vector<AtspiObject>{})) {
    const auto role = bus_->role(child);
    if (role && atspi::isWindowRole(*role)) windows.push_back(std::move(child));
  }
  return windows;
}

std::optional<AtspiObject> AtspiAccessibility::focusedWindowOf(const AtspiObject& application) {
  for (AtspiObject& window : windowsOf(application)) {
    // Unreadable states count as not active, so one failing window does not stop the search.
    if (hasState(window, atspi::kStateActive).value_or(false)) return std::move(window);
  }
  return std::nullopt;
}

std::optional<std::string> AtspiAccessibility::value(const AtspiObject& object) {
  const auto role = bus_->role(object);
  if (!role) return std::nullopt;
  if (atspi::holdsEditableText(*role)) return bus_->text(object);
  if (atspi::axRole(*role, 0) == ax::kStaticTextRole) {
    // A label's name comes first; its text is fetched only when the name is missing or empty.
    auto name = bus_->name(object);
    if (name && !name->empty()) return name;
    return bus_->text(object);
  }
  return std::nullopt;
}

std::optional<AccessibilityValue> AtspiAccessibility::copyAttribute(AccessibilityRef element,
                                                                    const std::string& name) {
  const auto target = object(element);
  if (!target) return std::nullopt;
  if (name == ax::kRole) {
    const auto role = bus_->role(*target);
    if (!role) return std::nullopt;
    // Only plain text elements differ by a state: one line is a field, several an area.
    const std::uint64_t states = *role == atspi::kRoleText ? bus_->states(*target).value_or(0) : 0;
    return AccessibilityValue(atspi::axRole(*role, states));
  }
  if (name == ax::kSubrole) {
    const auto role = bus_->role(*target);
    if (role && *role == atspi::kRolePasswordText) return AccessibilityValue(std::string("AXSecureTextField"));
    return std::nullopt;
  }
  // Both come from one rectangle of x, y, width and height: {100, 50, 800, 600} gives the point
  // (100, 50) and the size 800 by 600.
  if (name == ax::kPosition || name == ax::kSize) {
    const auto extents = bus_->extents(*target);
    if (!extents || !isOnScreen(*extents)) return std::nullopt;
    if (name == ax::kPosition) return AccessibilityValue(Point{double((*extents)[0]), double((*extents)[1])});
    return AccessibilityValue(Size{double((*extents)[2]), double((*extents)[3])});
  }
  if (name == ax::kChildren) {
    auto children = bus_->children(*target);
    // Absent means the question failed; an element without children yields an empty list instead.
    if (!children) return std::nullopt;
    return AccessibilityValue(refsFor(*children));
  }
  if (name == ax::kWindow) {
    auto window = windowOf(*target);
    if (!window) return std::nullopt;
    return AccessibilityValue(refFor(*window));
  }
  if (name == ax::kWindows) return AccessibilityValue(refsFor(windowsOf(*target)));
  if (name == ax::kFocusedWindow) {
    auto window = focusedWindowOf(*target);
    if (!window) return std::nullopt;
    return AccessibilityValue(refFor(*window));
  }
  // The search starts from the active window, so an application without one has no focused
  // element.
  if (name == ax::kFocusedUIElement) {
    auto window = focusedWindowOf(*target);
    auto focused = window ? bus_->focusedDescendant(*window) : std::nullopt;
    if (!focused) return std::nullopt;
    return AccessibilityValue(refFor(*focused));
  }
  if (name == ax::kMain) {
    auto active = hasState(*target, atspi::kStateActive);
    if (!active) return std::nullopt;
    return AccessibilityValue(*active);
  }
  if (name == ax::kMinimized) {
    auto iconified = hasState(*target, atspi::kStateIconified);
    if (!iconified) return std::nullopt;
    return AccessibilityValue(*iconified);
  }
  if (name == ax::kValue) return nonEmpty(value(*target));
  if (name == ax::kTitle) return nonEmpty(bus_->name(*target));
  if (name == ax::kHelp) return nonEmpty(bus_->description(*target));
  if (name == ax::kPlaceholderValue) {
    const auto attributes = bus_->attributes(*target);
    if (!attributes) return std::nullopt;
    const auto it = attributes->find("placeholder-text");
    if (it == attributes->end()) return std::nullopt;
    return nonEmpty(it->second);
  }
  return std::nullopt;
}

std::optional<bool> AtspiAccessibility::isAttributeSettable(AccessibilityRef element, const std::string&) {
  if (!object(element)) return std::nullopt;
  return false;
}

bool AtspiAccessibility::setAttribute(AccessibilityRef, const std::string&, const AccessibilityValue&) {
  return false;
}

bool AtspiAccessibility::performAction(AccessibilityRef element, const std::string& action) {
  if (action != "AXPress") return false;
  const auto target = object(element);
  if (!target) return false;
  const auto names = bus_->actionNames(*target);
  if (!names || names->empty()) return false;
  // The words are tried in order of preference, not in the element's order: {"activate", "click"}
  // gives index 1. Index 0 stands if none matches.
  std::int32_t index = 0;
  for (const char* press : {"click", "press", "activate"}) {
    const auto it = std::find(names->begin(), names->end(), press);
    if (it != names->end()) {
      index = static_cast<std::int32_t>(it - names->begin());
      break;
    }
  }
  return bus_->doAction(*target, index);
}

std::optional<std::int32_t> AtspiAccessibility::processId(AccessibilityRef element) {
  const auto target = object(element);
  if (!target) return std::nullopt;
  return bus_->processId(target->bus);
}

AccessibilityRef AtspiAccessibility::systemWide() { return AccessibilityRef{kDesktop}; }

std::optional<AccessibilityRef> AtspiAccessibility::elementAtPosition(AccessibilityRef root, float x, float y) {
  const auto target = object(root);
  if (!target) return std::nullopt;
  // The conversion cuts off the fraction, so 10.9 becomes 10.
  const auto px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
  std::optional<AtspiObject> container;
  if (root.id == kDesktop) {
    // The protocol does not know which window is in front: the active one wins, else the
    // first showing window that holds the point.
    for (const AtspiObject& application : bus_->children(*target).value_or(std::vector<AtspiObject>{})) {
      for (AtspiObject& window : windowsOf(application)) {
        const auto extents = bus_->extents(window);
        if (!extents || !isOnScreen(*extents)) continue;
        const auto& e = *extents;
        // The right and bottom edges are outside: x = 100 with width 50 covers 100 to 149, so
        // windows side by side never both claim a point.
        if (px < e[0] || py < e[1] || px >= e[0] + e[2] || py >= e[1] + e[3]) continue;
        const std::uint64_t states = bus_->states(window).value_or(0);
        if (!(states & atspi::kStateShowing)) continue;
        const bool active = states & atspi::kStateActive;
        // The first hit fills the container, and after that only an active window replaces it. The
        // window is moved from here, so its states are read beforehand.
        if (!container || active) container = std::move(window);
        if (active) break;
      }
    }
  } else {
    container = target;
  }
  if (!container) return std::nullopt;
  auto hit = bus_->accessibleAtPoint(*container, px, py);
  // If the bus names nothing deeper at the point, the container itself is the answer.
  return refFor(hit ? *hit : *container);
}

AccessibilityRef AtspiAccessibility::applicationElement(std::int32_t pid) {
  for (const AtspiObject& application : bus_->children(AtspiBus::desktop()).value_or(std::vector<AtspiObject>{})) {
    // An application whose process is unknown gives an absent value, which equals no pid, so it is
    // passed over.
    if (bus_->processId(application.bus) == pid) return refFor(application);
  }
  return AccessibilityRef{kNothing};
}

bool AtspiAccessibility::isProcessTrusted(bool) { return true; }

}  // namespace quintrel
