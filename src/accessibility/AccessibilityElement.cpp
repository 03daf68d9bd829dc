/*
 * Reads and changes one accessibility element through the shared services, and finds windows by
 * combining those answers with the window server's list. Attribute reads go through copy() and
 * then as(), so a failed query and an unexpected value type both come out as absent, and that
 * absence travels up through role(), window() and application() to their callers. Moving from an
 * element to its window or application makes a fresh wrapper around the reference. Where no window
 * number is known, the two sources are matched by process and exact frame, so both must describe
 * the same geometry at the moment of asking.
 */
#include "accessibility/AccessibilityElement.h"

#include <utility>

namespace quintrel {

namespace {

// Bounds the finders accept as a normal window: strictly larger than 40 points each way.
constexpr double kMinimumWindowExtent = 40.0;

// Yields the value only when the variant holds exactly T. Nothing is converted, so an integer read
// as bool is absent, not true or false.
template <typename T>
std::optional<T> as(const std::optional<AccessibilityValue>& value) {
  if (!value) return std::nullopt;
  if (const T* v = std::get_if<T>(&*value)) return *v;
  return std::nullopt;
}

// The on-screen list filtered to windows the finders can use.
std::vector<CGWindowInfo> filterWindows(const std::vector<WindowDescription>& list,
                                        bool requireLayerZero) {
  std::vector<CGWindowInfo> kept;
  for (const WindowDescription& d : list) {
    // Owner, number and bounds are copied into the result below, so an entry lacking one of them
    // cannot be represented.
    if (!d.ownerPid || !d.number || !d.bounds) continue;
    // With the layer required, an unknown layer counts as a wrong one, not as layer zero.
    if (requireLayerZero && (!d.layer || *d.layer != 0)) continue;
    // Both sides must exceed the limit: 40 by 500 is dropped, 41 by 41 is kept. The negated form
    // also drops bounds that are not numbers, since comparing those is false.
    if (!(d.bounds->width() > kMinimumWindowExtent && d.bounds->height() > kMinimumWindowExtent)) {
      continue;
    }
    kept.push_back(CGWindowInfo{*d.number, *d.ownerPid, *d.bounds, std::nullopt});
  }
  return kept;
}

}  // namespace

// Only a reference to the services is kept, so they must outlive the element and every wrapper
// made from it.
AccessibilityElement::AccessibilityElement(AccessibilityServices& services, AccessibilityRef element)
    : services_(services), element_(element) {}

std::optional<AccessibilityValue> AccessibilityElement::copy(const std::string& name) const {
  return services_.accessibility().copyAttribute(element_, name);
}

std::optional<AccessibilityValue> AccessibilityElement::attributeValue(AccessibilityServices& services,
                                                                       const std::string& name,
                                                                       AccessibilityRef element) {
  return services.accessibility().copyAttribute(element, name);
}

AccessibilityElementPtr AccessibilityElement::elementAttribute(const std::string& name) const {
  if (auto ref = as<AccessibilityRef>(copy(name))) {
    return std::make_shared<AccessibilityElement>(services_, *ref);
  }
  return nullptr;
}

std::optional<std::vector<AccessibilityElementPtr>> AccessibilityElement::elementsAttribute(
    const std::string& name) const {
  auto refs = as<std::vector<AccessibilityRef>>(copy(name));
  if (!refs) return std::nullopt;
  std::vector<AccessibilityElementPtr> elements;
  elements.reserve(refs->size());
  for (AccessibilityRef ref : *refs) {
    elements.push_back(std::make_shared<AccessibilityElement>(services_, ref));
  }
  return elements;
}

std::optional<std::string> AccessibilityElement::stringAttribute(const std::string& name) const {
  return as<std::string>(copy(name));
}

std::optional<bool> AccessibilityElement::boolAttribute(const std::string& name) const {
  return as<bool>(copy(name));
}

std::optional<std::string> AccessibilityElement::role() const { return stringAttribute(ax::kRole); }

// Three answers are possible: yes, no, and role unreadable. Callers that need certainty compare
// with true, which treats unreadable like no.
std::optional<bool> AccessibilityElement::roleIs(const char* wanted) const {
  auto r = role();
  if (!r) return std::nullopt;
  return *r == wanted;
}

std::optional<std::string> AccessibilityElement::subrole() const {
  return stringAttribute(ax::kSubrole);
}

std::optional<bool> AccessibilityElement::isSystemDialog() const {
  auto s = subrole();
  if (!s) return std::nullopt;
  return *s == ax::kSystemDialogSubrole;
}

std::optional<Point> AccessibilityElement::position() const { return as<Point>(copy(ax::kPosition)); }

void AccessibilityElement::setPosition(std::optional<Point> position) {
  if (!position) return;
  services_.accessibility().setAttribute(element_, ax::kPosition, *position);
}

bool AccessibilityElement::isResizable() const {
  return services_.accessibility().isAttributeSettable(element_, ax::kSize).value_or(true);
}

std::optional<Size> AccessibilityElement::size() const { return as<Size>(copy(ax::kSize)); }

void AccessibilityElement::setSize(std::optional<Size> size) {
  if (!size) return;
  services_.accessibility().setAttribute(element_, ax::kSize, *size);
}

// Position and size come from two separate queries, so a window moving in between can give a mixed
// result.
Rect AccessibilityElement::frame() const {
  auto p = position();
  auto s = size();
  if (!p || !s) return Rect::null();
  return Rect(*p, *s);
}

void AccessibilityElement::setFrame(Rect frame) {
  AccessibilityElementPtr app = application();
  // An unreadable flag counts as off; the flag is then neither cleared here nor switched on
  // afterwards.
  const bool enhanced = app && app->enhancedUserInterface() == true;
  // The enhanced interface animates frame changes and drops some of them; switch it off
  // around the change.
  if (enhanced) app->setEnhancedUserInterface(false);
  // The size is set on both sides of the move because a window's size can be limited by where it
  // stands: the first request may be cut short at the old place, and the second applies at the new
  // one.
  setSize(frame.size);
  setPosition(frame.origin);
  setSize(frame.size);
  if (enhanced) app->setEnhancedUserInterface(true);
}

std::optional<std::vector<AccessibilityElementPtr>> AccessibilityElement::children() const {
  return elementsAttribute(ax::kChildren);
}

std::vector<AccessibilityElementPtr> AccessibilityElement::childrenMatching(Match by,
                                                                            const std::string& name) const {
  std::vector<AccessibilityElementPtr> matching;
  for (AccessibilityElementPtr& child : children().value_or(std::vector<AccessibilityElementPtr>{})) {
    auto value = by == Match::role ? child->role() : child->subrole();
    // An unreadable role or subrole equals no name, not even an empty one. The loop owns the
    // vector that value_or returned, so its pointers can be moved out.
    if (value == name) matching.push_back(std::move(child));
  }
  return matching;
}

AccessibilityElementPtr AccessibilityElement::firstChild(Match by, const std::string& name) const {
  for (AccessibilityElementPtr& child : children().value_or(std::vector<AccessibilityElementPtr>{})) {
    auto value = by == Match::role ? child->role() : child->subrole();
    if (value == name) return std::move(child);
  }
  return nullptr;
}

// A subclass that knows its number answers at once. Otherwise the first listed window with the
// same process and exactly the same frame wins, so two windows of one process with identical
// frames cannot be told apart. The cached id is not consulted.
std::optional<std::uint32_t> AccessibilityElement::windowId() const {
  if (auto known = knownWindowId()) return known;
  const Rect rect = frame();
  auto owner = pid();
  if (!owner) return std::nullopt;
  for (const WindowInfo& info : services_.windowUtil().windowList()) {
    if (info.pid == *owner && info.frame == rect) return info.id;
  }
  return std::nullopt;
}

std::optional<std::int32_t> AccessibilityElement::pid() const {
  return services_.accessibility().processId(element_);
}

AccessibilityElementPtr AccessibilityElement::window() const {
  // The new wrapper is a plain AccessibilityElement even when this object is a subclass, so a
  // known window number, an overridden frame() and the cached values are not carried over.
  if (isWindow() == true) return std::make_shared<AccessibilityElement>(services_, element_);
  return elementAttribute(ax::kWindow);
}

std::optional<bool> AccessibilityElement::isMain() const {
  auto w = window();
  return w ? w->boolAttribute(ax::kMain) : std::nullopt;
}

void AccessibilityElement::setMain(std::optional<bool> main) {
  if (!main) return;
  if (auto w = window()) services_.accessibility().setAttribute(w->element_, ax::kMain, *main);
}

std::optional<bool> AccessibilityElement::isMinimized() const {
  auto w = window();
  return w ? w->boolAttribute(ax::kMinimized) : std::nullopt;
}

// Judged from the subrole of the window's full-screen button, not from a state attribute. A window
// without that button, or whose button has no readable subrole, gives absent and not false.
std::optional<bool> AccessibilityElement::isFullScreen() const {
  auto w = window();
  if (!w) return std::nullopt;
  auto button = w->elementAttribute(ax::kFullScreenButton);
  if (!button) return std::nullopt;
  auto s = button->subrole();
  if (!s) return std::nullopt;
  return *s == ax::kZoomButtonSubrole;
}

std::optional<Rect> AccessibilityElement::titleBarFrame() const {
  auto w = window();
  if (!w) return std::nullopt;
  const Rect windowFrame = w->frame();
  if (windowFrame.isNull()) return std::nullopt;
  auto close = w->firstChild(Match::subrole, ax::kCloseButtonSubrole);
  if (!close) return std::nullopt;
  const Rect closeFrame = close->frame();
  if (closeFrame.isNull()) return std::nullopt;
  // The close button sits vertically centred in the title bar.
  const double height = closeFrame.height() + 2.0 * (closeFrame.minY() - windowFrame.minY());
  return Rect(windowFrame.origin, Size{windowFrame.width(), height});
}

AccessibilityElementPtr AccessibilityElement::application() const {
  if (roleIs(ax::kApplicationRole) == true) {
    return std::make_shared<AccessibilityElement>(services_, element_);
  }
  // Reached also when the role could not be read; the process id then leads to the application
  // element.
  auto owner = pid();
  if (!owner) return nullptr;
  return std::make_shared<AccessibilityElement>(services_,
                                                services_.accessibility().applicationElement(*owner));
}

std::optional<std::vector<AccessibilityElementPtr>> AccessibilityElement::windows() const {
  auto app = application();
  return app ? app->elementsAttribute(ax::kWindows) : std::nullopt;
}

std::optional<bool> AccessibilityElement::isHidden() const {
  auto app = application();
  return app ? app->boolAttribute(ax::kHidden) : std::nullopt;
}

std::optional<bool> AccessibilityElement::enhancedUserInterface() const {
  auto app = application();
  return app ? app->boolAttribute(ax::kEnhancedUserInterface) : std::nullopt;
}

void AccessibilityElement::setEnhancedUserInterface(std::optional<bool> on) {
  if (!on) return;
  if (auto app = application()) {
    services_.accessibility().setAttribute(app->element_, ax::kEnhancedUserInterface, *on);
  }
}

std::optional<std::vector<std::uint32_t>> AccessibilityElement::windowIds() const {
  auto numbers = as<std::vector<std::int64_t>>(copy(ax::kWindowsIds));
  if (!numbers) return std::nullopt;
  std::vector<std::uint32_t> ids;
  ids.reserve(numbers->size());
  for (std::int64_t n : *numbers) {
    // One number outside the unsigned 32-bit range rejects the whole list, so callers never get a
    // partial one: -1 and 4294967296 are refused, 4294967295 is accepted.
    if (n < 0 || n > static_cast<std::int64_t>(UINT32_MAX)) return std::nullopt;
    ids.push_back(static_cast<std::uint32_t>(n));
  }
  return ids;
}

void AccessibilityElement::bringToFront(bool force) {
  // An unreadable main state also leads to the request. This happens before the process lookups,
  // so the window may become main even when the application is not activated.
  if (isMain() != true) setMain(true);
  auto owner = pid();
  if (!owner) return;
  auto app = services_.workspace().runningApplication(*owner);
  if (!app) return;
  // An application that is already active is activated again only when forced.
  if (!app->active || force) services_.workspace().activate(*owner, /*ignoringOtherApps=*/true);
}

AccessibilityElementPtr AccessibilityElement::frontmostApplication(AccessibilityServices& services) {
  auto app = services.workspace().frontmostApplication();
  if (!app) return nullptr;
  return std::make_shared<AccessibilityElement>(services,
                                                services.accessibility().applicationElement(app->pid));
}

// The fallback takes the first entry of the application's own window list; an absent or empty list
// gives null.
AccessibilityElementPtr AccessibilityElement::focusedWindowOf(const AccessibilityElement& application) {
  if (auto focused = application.elementAttribute(ax::kFocusedWindow)) return focused;
  auto list = application.windows();
  if (list && !list->empty()) return list->front();
  return nullptr;
}

AccessibilityElementPtr AccessibilityElement::focusedWindow(AccessibilityServices& services) {
  auto app = frontmostApplication(services);
  return app ? focusedWindowOf(*app) : nullptr;
}

AccessibilityElementPtr AccessibilityElement::windowAt(AccessibilityServices& services, Point point,
                                                       bool usePointer) {
  // The pointer replaces the given point for the hit test and for the fallback search below; if it
  // cannot be read, nothing is searched.
  if (usePointer) {
    auto pointer = services.windowServer().pointerLocation();
    if (!pointer) return nullptr;
    point = *pointer;
  }
  auto hit = services.accessibility().elementAtPosition(services.systemWideElement(),
                                                        static_cast<float>(point.x),
                                                        static_cast<float>(point.y));
  if (hit) {
    AccessibilityElement element(services, *hit);
    if (element.isWindow() == true) return std::make_shared<AccessibilityElement>(services, *hit);
    if (auto w = element.elementAttribute(ax::kWindow)) return w;
    // Some elements do not name their window: find it through the window under the pointer.
    if (auto pointer = services.windowServer().pointerLocation()) {
      if (auto number = services.windowServer().windowNumberAt(*pointer)) {
        for (AccessibilityElementPtr& w : element.windows().value_or(std::vector<AccessibilityElementPtr>{})) {
          // number holds a value here, so a window whose own id cannot be determined does not
          // match.
          if (w->windowId() == number) return std::move(w);
        }
      }
    }
  }

  // Nothing from the hit test: take the top-most listed window under the point and find its
  // accessibility element by frame.
  for (const WindowDescription& d : services.windowServer().onScreenWindows()) {
    if (!d.bounds || !d.bounds->contains(point)) continue;
    if (d.ownerName == "Notification Center") continue;
    if (!d.ownerPid || !d.number) continue;
    AccessibilityElement app(services, services.accessibility().applicationElement(*d.ownerPid));
    // The frames must agree exactly. On a match the server's number is stored on the wrapper,
    // which saves the caller a lookup.
    for (AccessibilityElementPtr& w : app.windows().value_or(std::vector<AccessibilityElementPtr>{})) {
      if (w->frame() == *d.bounds) {
        w->setCachedWindowId(*d.number);
        return std::move(w);
      }
    }
    // Only the first usable window under the point is tried. Going on would return a window lying
    // behind it when the top one has no matching element.
    break;
  }
  return nullptr;
}

std::vector<CGWindowInfo> AccessibilityElement::onScreenWindows(AccessibilityServices& services) {
  return filterWindows(services.windowServer().onScreenWindows(), /*requireLayerZero=*/true);
}

bool AccessibilityElement::isEditingText(AccessibilityServices& services) {
  // Windows on other layers are kept here, so a floating panel in front counts as front-most and
  // makes the comparison with the focused window fail.
  const auto list = filterWindows(services.windowServer().onScreenWindows(), /*requireLayerZero=*/false);
  // The check also guards front(), which needs a non-empty list.
  if (list.empty()) return true;
  const std::uint32_t frontMost = list.front().id;
  auto app = frontmostApplication(services);
  if (!app) return true;
  auto window = focusedWindowOf(*app);
  if (!window) return true;
  // An absent id differs from every number, so a focused window that cannot be identified also
  // answers true.
  if (window->windowId() != frontMost) return true;
  auto focused = app->elementAttribute(ax::kFocusedUIElement);
  if (!focused) return true;
  auto r = focused->role();
  if (!r) return true;
  // False is possible only here, after each earlier query has answered and the focused element has
  // some other role.
  return *r == ax::kTextAreaRole || *r == ax::kTextFieldRole || *r == ax::kComboBoxRole;
}

}  // namespace quintrel
