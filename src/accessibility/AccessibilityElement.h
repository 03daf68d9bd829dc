#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accessibility/AccessibilityServices.h"
#include "base/Geometry.h"
#include "ports/Accessibility.h"

namespace quintrel {

class AccessibilityElement;
using AccessibilityElementPtr = std::shared_ptr<AccessibilityElement>;

// A window as the window server lists it.
struct CGWindowInfo {
  std::uint32_t id = 0;
  std::int32_t pid = 0;
  Rect rect;  // window-server bounds
  std::optional<bool> onScreen;
  bool operator==(const CGWindowInfo&) const = default;
};

// One accessibility element. Every reader asks the service anew and answers absent on any
// failure; writers skip silently. Wrappers made at different times for the same element are
// equal and hash alike, so they can be kept in sets although readers make fresh ones.
// Positions and frames are top-left-origin screen coordinates.
class AccessibilityElement {
 public:
  enum class Match { role, subrole };

  AccessibilityElement(AccessibilityServices& services, AccessibilityRef element);
  virtual ~AccessibilityElement() = default;

  AccessibilityRef wrappedElement() const { return element_; }
  AccessibilityServices& services() const { return services_; }

  std::optional<std::uint32_t> cachedWindowId() const { return cachedWindowId_; }
  void setCachedWindowId(std::optional<std::uint32_t> id) { cachedWindowId_ = id; }
  // A cache slot for callers; children() does not consult it.
  const std::optional<std::vector<AccessibilityElementPtr>>& cachedChildren() const {
    return cachedChildren_;
  }
  void setCachedChildren(std::optional<std::vector<AccessibilityElementPtr>> children) {
    cachedChildren_ = std::move(children);
  }

  AccessibilityElementPtr elementAttribute(const std::string& name) const;
  std::optional<std::vector<AccessibilityElementPtr>> elementsAttribute(const std::string& name) const;

  std::optional<std::string> role() const;
  std::optional<bool> isWindow() const { return roleIs(ax::kWindowRole); }
  std::optional<bool> isSheet() const { return roleIs(ax::kSheetRole); }
  std::optional<bool> isToolbar() const { return roleIs(ax::kToolbarRole); }
  std::optional<bool> isGroup() const { return roleIs(ax::kGroupRole); }
  std::optional<bool> isStaticText() const { return roleIs(ax::kStaticTextRole); }
  std::optional<std::string> subrole() const;
  std::optional<bool> isSystemDialog() const;

  std::optional<Point> position() const;
  void setPosition(std::optional<Point> position);
  // An error of the query counts as resizable.
  bool isResizable() const;
  std::optional<Size> size() const;
  void setSize(std::optional<Size> size);
  // The null rectangle unless both position and size can be read.
  virtual Rect frame() const;
  void setFrame(Rect frame);

  // Always asks the service.
  std::optional<std::vector<AccessibilityElementPtr>> children() const;
  AccessibilityElementPtr firstChild(Match by, const std::string& name) const;
  std::vector<AccessibilityElementPtr> childrenMatching(Match by, const std::string& name) const;

  virtual std::optional<std::uint32_t> knownWindowId() const { return std::nullopt; }
  std::optional<std::uint32_t> windowId() const;
  std::optional<std::int32_t> pid() const;

  // The element itself when it is a window, else its window attribute.
  AccessibilityElementPtr window() const;
  std::optional<bool> isMain() const;
  void setMain(std::optional<bool> main);
  std::optional<bool> isMinimized() const;
  std::optional<bool> isFullScreen() const;
  std::optional<Rect> titleBarFrame() const;

  // The element itself when it is an application, else its process's application element.
  AccessibilityElementPtr application() const;
  std::optional<std::vector<AccessibilityElementPtr>> windows() const;
  std::optional<bool> isHidden() const;
  std::optional<bool> enhancedUserInterface() const;
  void setEnhancedUserInterface(std::optional<bool> on);
  std::optional<std::vector<std::uint32_t>> windowIds() const;

  void bringToFront(bool force);

  bool operator==(const AccessibilityElement& other) const { return element_ == other.element_; }

  // The finders.
  static std::optional<AccessibilityValue> attributeValue(AccessibilityServices& services,
                                                          const std::string& name,
                                                          AccessibilityRef element);
  static AccessibilityElementPtr frontmostApplication(AccessibilityServices& services);
  // The frontmost application's focused window, else its first window.
  static AccessibilityElementPtr focusedWindow(AccessibilityServices& services);
  // The window at a point (top-left origin), or at the pointer when usePointer is set.
  static AccessibilityElementPtr windowAt(AccessibilityServices& services, Point point,
                                          bool usePointer);
  // Normal windows on screen, front-most first: layer 0, wider and taller than 40 points.
  static std::vector<CGWindowInfo> onScreenWindows(AccessibilityServices& services);
  // Whether typed keys are going into a text control; true whenever it cannot be ruled out.
  static bool isEditingText(AccessibilityServices& services);

 protected:
  std::optional<AccessibilityValue> copy(const std::string& name) const;

 private:
  std::optional<bool> roleIs(const char* role) const;
  std::optional<bool> boolAttribute(const std::string& name) const;
  std::optional<std::string> stringAttribute(const std::string& name) const;
  static AccessibilityElementPtr focusedWindowOf(const AccessibilityElement& application);

  AccessibilityServices& services_;
  AccessibilityRef element_;
  std::optional<std::uint32_t> cachedWindowId_;
  std::optional<std::vector<AccessibilityElementPtr>> cachedChildren_;
};

// Hashing and equality through the wrapped element, for sets of element pointers.
struct AccessibilityElementHash {
  std::size_t operator()(const AccessibilityElementPtr& e) const noexcept {
    return e ? std::hash<AccessibilityRef>{}(e->wrappedElement()) : 0;
  }
};
struct AccessibilityElementEqual {
  bool operator()(const AccessibilityElementPtr& a, const AccessibilityElementPtr& b) const {
    return a && b ? *a == *b : a == b;
  }
};

}  // namespace quintrel
