/*
 * Translates AT-SPI role numbers into the element model's role names and sorts roles by two fixed
 * lists, with no state and no bus traffic.
 */
#include "backends/linux/AtspiRoles.h"

#include "ports/Accessibility.h"

namespace quintrel::atspi {

std::string axRole(std::uint32_t role, std::uint64_t states) {
  switch (role) {
    case kRoleApplication: return ax::kApplicationRole;
    case kRoleFrame:
    case kRoleWindow:
    case kRoleDialog:
    case kRoleAlert:
    case kRoleFileChooser: return ax::kWindowRole;
    case kRolePushButton:
    case kRoleToggleButton:
    case kRolePushButtonMenu: return ax::kButtonRole;
    case kRoleLabel:
    case kRoleStatic:
    case kRoleCaption:
    case kRoleHeading:
    case kRoleParagraph: return ax::kStaticTextRole;
    case kRoleEntry:
    case kRolePasswordText: return ax::kTextFieldRole;
    // The one role whose name depends on the states: with the multi-line bit set it is a text
    // area, without it a text field.
    case kRoleText: return (states & kStateMultiLine) ? ax::kTextAreaRole : ax::kTextFieldRole;
    case kRoleDocumentText:
    case kRoleTerminal: return ax::kTextAreaRole;
    case kRoleComboBox: return ax::kComboBoxRole;
    case kRoleToolBar: return ax::kToolbarRole;
    case kRolePanel:
    case kRoleFiller:
    case kRoleGrouping:
    case kRoleSection: return ax::kGroupRole;
    case kRoleCheckBox: return "AXCheckBox";
    case kRoleRadioButton: return "AXRadioButton";
    case kRoleLink: return "AXLink";
    case kRoleMenuBar: return "AXMenuBar";
    case kRoleMenuItem: return "AXMenuItem";
    default: return "AXUnknown";
  }
}

// These are the same five roles that axRole maps to the window role; the two lists have to change
// together.
bool isWindowRole(std::uint32_t role) {
  return role == kRoleFrame || role == kRoleWindow || role == kRoleDialog || role == kRoleAlert ||
         role == kRoleFileChooser;
}

// The same five roles that axRole turns into a text field or a text area.
bool holdsEditableText(std::uint32_t role) {
  return role == kRoleEntry || role == kRolePasswordText || role == kRoleText || role == kRoleDocumentText ||
         role == kRoleTerminal;
}

}  // namespace quintrel::atspi
