#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/linux/AtspiBus.h"
#include "ports/Accessibility.h"

namespace quintrel {

// The accessibility service of a Linux desktop: other applications' elements through AT-SPI 2.
//
// The element model's attributes map onto the protocol as follows. Roles through
// atspi::axRole. Position and size from the element's screen extents; an element off screen
// (the toolkit answers INT_MIN for its corner) has neither, so seek skips it. Value: the
// content of text elements, the name of labels. Title: the name. Help: the description (GTK
// puts tooltips there). Placeholder: the "placeholder-text" object attribute. Window: the
// nearest frame or dialog above the element. An application's windows are its frame and dialog
// children; its focused window the one whose state is "active"; its focused element the
// focused descendant of that window. Main and minimized: the window's "active" and
// "iconified" states. Nothing is writable. The press action is the element's "click",
// "press" or "activate" action, else its first.
//
// Handles: each element gets a number the first time it is seen, kept while its application
// runs, so the same element always has the same handle. Thread-safe.
class AtspiAccessibility : public Accessibility {
 public:
  explicit AtspiAccessibility(std::unique_ptr<AtspiBus> bus);

  std::optional<AccessibilityValue> copyAttribute(AccessibilityRef element, const std::string& name) override;
  std::optional<bool> isAttributeSettable(AccessibilityRef element, const std::string& name) override;
  bool setAttribute(AccessibilityRef element, const std::string& name, const AccessibilityValue& value) override;
  bool performAction(AccessibilityRef element, const std::string& action) override;
  std::optional<std::int32_t> processId(AccessibilityRef element) override;
  AccessibilityRef systemWide() override;
  std::optional<AccessibilityRef> elementAtPosition(AccessibilityRef root, float x, float y) override;
  // Nothing for a process that shows no accessible application (the null handle).
  AccessibilityRef applicationElement(std::int32_t pid) override;
  // There is no per-program grant on Linux: every program of the session may read the bus.
  bool isProcessTrusted(bool prompt) override;

  // How many elements have a handle now.
  std::size_t handleCount() const;

 private:
  std::optional<AtspiObject> object(AccessibilityRef element) const;
  AccessibilityRef refFor(const AtspiObject& object);
  std::vector<AccessibilityRef> refsFor(const std::vector<AtspiObject>& objects);
  // Forgets the elements of applications that have quit, once the table has doubled.
  void pruneLocked();

  std::optional<AtspiObject> windowOf(const AtspiObject& object);
  std::vector<AtspiObject> windowsOf(const AtspiObject& application);
  std::optional<AtspiObject> focusedWindowOf(const AtspiObject& application);
  std::optional<std::string> value(const AtspiObject& object);
  std::optional<bool> hasState(const AtspiObject& object, std::uint64_t state);

  std::unique_ptr<AtspiBus> bus_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::uint64_t> ids_;
  std::unordered_map<std::uint64_t, AtspiObject> objects_;
  std::uint64_t nextId_;
  std::size_t pruneAt_;
};

}  // namespace quintrel
