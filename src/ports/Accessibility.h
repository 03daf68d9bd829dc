#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Geometry.h"

namespace quintrel {

// One user-interface element of some application, as the accessibility service names it.
// A handle, not the element: two handles of the same element compare equal, however they
// were obtained, so the core may keep them in sets.
struct AccessibilityRef {
  std::uint64_t id = 0;
  bool operator==(const AccessibilityRef&) const = default;
};

// A copied attribute value. Lists of elements and lists of numbers are distinct types, as
// they are for the service.
using AccessibilityValue =
    std::variant<std::string, bool, std::int64_t, double, Point, Size, Rect, AccessibilityRef,
                 std::vector<AccessibilityRef>, std::vector<std::int64_t>>;

// Attribute, role and subrole names shared by the core and the backends.
namespace ax {
inline constexpr const char* kRole = "AXRole";
inline constexpr const char* kSubrole = "AXSubrole";
inline constexpr const char* kPosition = "AXPosition";
inline constexpr const char* kSize = "AXSize";
inline constexpr const char* kChildren = "AXChildren";
inline constexpr const char* kWindow = "AXWindow";
inline constexpr const char* kWindows = "AXWindows";
inline constexpr const char* kMain = "AXMain";
inline constexpr const char* kMinimized = "AXMinimized";
inline constexpr const char* kHidden = "AXHidden";
inline constexpr const char* kFullScreenButton = "AXFullScreenButton";
inline constexpr const char* kFocusedWindow = "AXFocusedWindow";
inline constexpr const char* kFocusedUIElement = "AXFocusedUIElement";
inline constexpr const char* kEnhancedUserInterface = "AXEnhancedUserInterface";
inline constexpr const char* kWindowsIds = "AXWindowsIDs";
inline constexpr const char* kValue = "AXValue";
inline constexpr const char* kHelp = "AXHelp";
inline constexpr const char* kTitle = "AXTitle";
inline constexpr const char* kPlaceholderValue = "AXPlaceholderValue";

inline constexpr const char* kApplicationRole = "AXApplication";
inline constexpr const char* kWindowRole = "AXWindow";
inline constexpr const char* kSheetRole = "AXSheet";
inline constexpr const char* kToolbarRole = "AXToolbar";
inline constexpr const char* kGroupRole = "AXGroup";
inline constexpr const char* kStaticTextRole = "AXStaticText";
inline constexpr const char* kTextAreaRole = "AXTextArea";
inline constexpr const char* kTextFieldRole = "AXTextField";
inline constexpr const char* kComboBoxRole = "AXComboBox";
inline constexpr const char* kButtonRole = "AXButton";

inline constexpr const char* kSystemDialogSubrole = "AXSystemDialog";
inline constexpr const char* kZoomButtonSubrole = "AXZoomButton";
inline constexpr const char* kCloseButtonSubrole = "AXCloseButton";
inline constexpr const char* kSearchFieldSubrole = "AXSearchField";
}  // namespace ax

// The accessibility service: read and write attributes of other applications' elements.
// Every call is synchronous and may block while the target application is busy; absent
// answers stand for any failure (no such attribute, element gone, access not granted).
// Backends must allow calls from several threads.
class Accessibility {
 public:
  virtual ~Accessibility() = default;

  virtual std::optional<AccessibilityValue> copyAttribute(AccessibilityRef element,
                                                          const std::string& name) = 0;
  // Whether the attribute can be written; absent when the query itself failed.
  virtual std::optional<bool> isAttributeSettable(AccessibilityRef element,
                                                  const std::string& name) = 0;
  // False when the write was refused.
  virtual bool setAttribute(AccessibilityRef element, const std::string& name,
                            const AccessibilityValue& value) = 0;
  virtual bool performAction(AccessibilityRef element, const std::string& action) = 0;
  virtual std::optional<std::int32_t> processId(AccessibilityRef element) = 0;

  // The element standing for the whole system, used for hit testing.
  virtual AccessibilityRef systemWide() = 0;
  // The element at a point (top-left origin, y downwards) as seen from the given root.
  virtual std::optional<AccessibilityRef> elementAtPosition(AccessibilityRef root, float x,
                                                            float y) = 0;
  virtual AccessibilityRef applicationElement(std::int32_t pid) = 0;
  // Whether this process may use the service; with prompt, the system may ask the user.
  virtual bool isProcessTrusted(bool prompt) = 0;
};

}  // namespace quintrel

template <>
struct std::hash<quintrel::AccessibilityRef> {
  std::size_t operator()(const quintrel::AccessibilityRef& ref) const noexcept {
    return std::hash<std::uint64_t>{}(ref.id);
  }
};
