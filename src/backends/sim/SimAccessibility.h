#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ports/Accessibility.h"

namespace quintrel {

// An in-process accessibility service over trees that tests build, usually from the small
// fixture format of loadTree(). Thread-safe.
//
// Fixture format: one element per line, nesting by two spaces of indentation, '#' starts a
// comment line. A line is a role followed by key=value pairs; values with spaces are quoted.
//   app pid=42 name=Editor
//     window id=doc frame=0,0,800,600 focused
//       statictext value="Save" frame=10,10,50,20
//       button title=OK help="Confirm" frame=60,10,40,20
// Roles: app, window, sheet, toolbar, group, button, statictext, textfield, textarea, combobox,
// scrollarea, or any name starting with "AX". Keys: id (name for ref()), frame=x,y,w,h,
// position=x,y, size=w,h, value, help, title, placeholder, subrole (searchfield, closebutton,
// zoombutton, systemdialog or an "AX" name), pid (app; inherited below), main, minimized,
// hidden, enhanced (true/false), plus the flags focused (a window: the app's focused window)
// and focusedui (the app's focused element). Children, windows and each element's window are
// filled in from the nesting.
class SimAccessibility : public Accessibility {
 public:
  SimAccessibility();

  // Builds the fixture's elements and answers the first top-level one. Throws
  // std::invalid_argument naming the line on malformed input.
  AccessibilityRef loadTree(std::string_view fixture);
  // The element named with id= in a fixture.
  AccessibilityRef ref(const std::string& id) const;

  AccessibilityRef addElement(std::optional<std::int32_t> pid = std::nullopt);
  void setValue(AccessibilityRef element, const std::string& name, AccessibilityValue value);
  void removeValue(AccessibilityRef element, const std::string& name);
  void setSettable(AccessibilityRef element, const std::string& name, std::optional<bool> settable);
  // A hit test answers this element (or nothing).
  void setElementAtPosition(std::optional<AccessibilityRef> element);
  void setTrusted(bool trusted);

  struct Write {
    AccessibilityRef element;
    std::string name;
    AccessibilityValue value;
  };
  std::vector<Write> writes() const;
  std::size_t copyCount() const;

  std::optional<AccessibilityValue> copyAttribute(AccessibilityRef element,
                                                  const std::string& name) override;
  std::optional<bool> isAttributeSettable(AccessibilityRef element, const std::string& name) override;
  bool setAttribute(AccessibilityRef element, const std::string& name,
                    const AccessibilityValue& value) override;
  bool performAction(AccessibilityRef element, const std::string& action) override;
  std::optional<std::int32_t> processId(AccessibilityRef element) override;
  AccessibilityRef systemWide() override;
  std::optional<AccessibilityRef> elementAtPosition(AccessibilityRef root, float x, float y) override;
  AccessibilityRef applicationElement(std::int32_t pid) override;
  bool isProcessTrusted(bool prompt) override;

 private:
  struct Node {
    std::optional<std::int32_t> pid;
    std::map<std::string, AccessibilityValue> values;
    std::map<std::string, std::optional<bool>> settable;
  };

  AccessibilityRef addLocked(std::optional<std::int32_t> pid);

  mutable std::mutex mutex_;
  std::map<std::uint64_t, Node> nodes_;
  std::map<std::string, AccessibilityRef> named_;
  std::map<std::int32_t, AccessibilityRef> applications_;
  std::uint64_t nextId_ = 1;
  AccessibilityRef systemWide_;
  std::optional<AccessibilityRef> atPosition_;
  bool trusted_ = true;
  std::vector<Write> writes_;
  std::size_t copies_ = 0;
};

}  // namespace quintrel
