#pragma once

#include <cstdint>
#include <string>

namespace quintrel::atspi {

// Role numbers of the AT-SPI 2 protocol (the values of its Accessible.GetRole), those the
// mapping below names.
enum Role : std::uint32_t {
  kRoleAlert = 2,
  kRoleCheckBox = 7,
  kRoleComboBox = 11,
  kRoleDialog = 16,
  kRoleFileChooser = 19,
  kRoleFiller = 20,
  kRoleFrame = 23,
  kRoleLabel = 29,
  kRoleMenuBar = 34,
  kRoleMenuItem = 35,
  kRolePanel = 39,
  kRolePasswordText = 40,
  kRolePushButton = 43,
  kRoleRadioButton = 44,
  kRoleTerminal = 60,
  kRoleText = 61,
  kRoleToggleButton = 62,
  kRoleToolBar = 63,
  kRoleWindow = 69,
  kRoleParagraph = 73,
  kRoleApplication = 75,
  kRoleEntry = 79,
  kRoleCaption = 81,
  kRoleHeading = 83,
  kRoleSection = 85,
  kRoleLink = 88,
  kRoleDocumentText = 94,
  kRoleGrouping = 99,
  kRoleStatic = 116,
  kRolePushButtonMenu = 129,
};

// State bits of the protocol's Accessible.GetState, as one 64-bit set (the first of its two
// 32-bit words in the low half).
enum State : std::uint64_t {
  kStateActive = 1ull << 1,
  kStateFocused = 1ull << 12,
  kStateIconified = 1ull << 15,
  kStateMultiLine = 1ull << 17,
  kStateShowing = 1ull << 25,
};

// The role name seek and the element model know an element by ("AXButton", ...), from its
// AT-SPI role and states. Roles with no counterpart are "AXUnknown".
std::string axRole(std::uint32_t role, std::uint64_t states);
// Whether the role is a top-level window of an application: frames, dialogs, alerts.
bool isWindowRole(std::uint32_t role);
// Whether the element's text is its content (read through the Text interface) rather than
// its name.
bool holdsEditableText(std::uint32_t role);

}  // namespace quintrel::atspi
