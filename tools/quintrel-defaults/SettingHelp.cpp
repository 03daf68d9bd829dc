/*
 * Supplies the wording and the checks that depend on a setting's class. Settings arrive as
 * descriptions whose className is text such as "IntEnumDefault<StatusIcon>", and typeName(),
 * allowedValues() and checkValue() each branch on that text. Their branches have to be kept in
 * step: a new class or enumeration that is missing from one of them still compiles and takes that
 * function's fallback. The key listing combines the first two with description(), while the import
 * check calls checkValue() for each entry of a document.
 */
#include "quintrel-defaults/SettingHelp.h"

#include <utility>
#include <vector>

#include "settings/SettingEnums.h"

namespace quintrel {

namespace {

// Joins the case names in the order of the EnumCases table, so two cases x and y give "x|y". T
// needs an EnumCases specialisation, and a case added there shows up in the help without a change
// here.
template <typename T>
std::string caseNames() {
  std::string names;
  for (const auto& [name, value] : EnumCases<T>::cases) {
    // The separator goes before each name but the first, so none is left at the end.
    if (!names.empty()) names += '|';
    names += name;
  }
  return names;
}

// enumFromRaw() gives an empty optional for a number that belongs to no case, and that is all this
// tests.
template <typename T>
bool namesCase(std::int64_t raw) {
  return enumFromRaw<T>(raw).has_value();
}

// The counterpart of caseNames() for option sets. The suffix tells the reader that names can be
// combined, which the same '|' does not mean for an enumeration.
template <typename T>
std::string memberNames() {
  std::string names;
  for (const auto& [name, bit] : OptionSetMembers<T>::members) {
    if (!names.empty()) names += '|';
    names += name;
  }
  return names + " (one or more)";
}

// Help text by setting key, searched from the top by description(). A key must be spelled exactly
// as in the registry, otherwise the setting is listed with an empty description. Remarks such as
// "0 means 0.4" are plain words that nothing here ties to the code applying the fallback, so they
// need editing by hand when that code changes.
constexpr std::pair<std::string_view, std::string_view> kDescriptions[] = {
    {"lastVersion", "Build number of the last launch, to notice updates."},
    {"usePrivateFramework", "Read touches straight from the touchpad device instead of the window system's touch events."},
    {"disableThumbRejection", "Keep resting thumbs as touches instead of ignoring them."},
    {"disablePalmRejection", "Keep palms as touches instead of ignoring them."},
    {"launchOnLogin", "Start Quintrel when you log in."},
    {"filterLightTouches", "Pressure below which a touch is ignored (0 means 0.4, negative switches the filter off)."},
    {"filterLargeTouches", "Touch size above which a touch is ignored (0 means 8, negative switches the filter off)."},
    {"disabledApps", "Applications Quintrel is switched off for."},
    {"enabledApps", "Applications Quintrel is switched on for when the allow list is in use."},
    {"hideMenuBarIcon", "Hide the status icon."},
    {"whitelist", "Use the list of enabled applications instead of the disabled ones."},
    {"restartOnWakeDelay", "Seconds to wait before the relaunch after the computer wakes (0 means 1)."},
    {"autoRestartOnWake", "Relaunch Quintrel after the computer wakes."},
    {"autoRestartOnSessionActive", "Relaunch Quintrel when your session becomes active again."},
    {"restartKeyListenOnWake", "Restart the keyboard listener after the computer wakes."},
    {"helperRelaunch", "Relaunch through the launcher helper (off: the program starts itself again)."},
    {"launchViewerOnStart", "Open the touch viewer at start."},
    {"launchLoggerOnStart", "Open the log window at start."},
    {"relaunchOpensMenu", "Open the status menu after a relaunch."},
    {"touchListenerDelay", "Seconds to wait before listening to touch devices at start."},
    {"oneCenterClickMinX", "Left edge of the mouse's middle-click zone, as a fraction of its width (used when above 0)."},
    {"oneCenterClickMaxX", "Right edge of the mouse's middle-click zone, as a fraction of its width (used when above 0)."},
    {"hyperFlags", "The modifier keys Hyper stands for, as modifier flags."},
    {"keyRemap", "A physical key acts as Hyper."},
    {"physicalKeycode", "Key code of the key that acts as Hyper (57 is Caps Lock)."},
    {"mehRemap", "A physical key acts as Meh."},
    {"mehKeycode", "Key code of the key that acts as Meh."},
    {"executeQuickHyperKey", "A quick press of the Hyper key sends a key of its own."},
    {"longPressCapsLockTurnsItOff", "A long press on Caps Lock turns Caps Lock off."},
    {"quickHyperKeycode", "Key code sent by a quick press of the Hyper key."},
    {"quickPressTimeout", "Longest press, in seconds, that still counts as quick."},
    {"capsLockRemapped", "Caps Lock acts as another key."},
    {"capsLockKeycode", "Key code Caps Lock acts as (224 is Left Control; -1 disables Caps Lock)."},
    {"listenerRemap", "The keyboard listener performs the remap instead of the driver."},
    {"hyperAsCapsLockDisables", "A Hyper key on Caps Lock keeps Caps Lock itself from switching on."},
    {"hyperAsCapsLockManualKeypress", "A Hyper key on Caps Lock also holds Command down while pressed."},
    {"keyboardConnectionDelay", "Seconds to wait after a keyboard connects before remapping it (0 means 1)."},
    {"wakeKeyboardDelay", "Seconds to wait after wake before the keyboards are set up again."},
    {"oneSwipeFromTop", "A one-stroke trackpad slide acts as Hyper."},
    {"gestures", "Which trackpad slides act as Hyper, as the gesture set's raw value (0 means 2)."},
    {"oneTopTriggerThreshold", "Distance a slide from the top travels before it triggers Hyper."},
    {"oneTopCursorFreezeThreshold", "Distance within which the pointer stays still at the start of a slide from the top."},
    {"cornerMaxXYDiff", "Largest sideways drift of a corner slide."},
    {"cornerTriggerThreshold", "Distance a corner slide travels before it triggers Hyper."},
    {"cornerFreezeThreshold", "Distance within which the pointer stays still at the start of a corner slide."},
    {"cornerStartMin", "Nearest start of a corner slide, from the edge."},
    {"cornerStartMax", "Farthest start of a corner slide, from the edge."},
    {"hapticFeedback", "The trackpad gives haptic feedback when a slide turns Hyper on."},
    {"changeMenuBarIcon", "The status icon shows while a slide holds Hyper."},
    {"keyMenuBarIcon", "The status icon shows while the Hyper key is held."},
    {"applyToClick", "Hyper reaches mouse clicks."},
    {"applyToDrag", "Hyper reaches drags."},
    {"applyToMove", "Hyper reaches pointer moves."},
    {"applyToScroll", "Hyper reaches scrolling."},
    {"matchingEvents", "Extra event kinds the event tap listens to, as a mask."},
    {"winRemap", "Windows keyboards: swap the Alt and Windows keys."},
    {"footprintAlpha", "Opacity of the seek overlay when its colour has none (0 means 0.3)."},
    {"footprintColor", "Colour of the seek overlay, as JSON {\"red\", \"green\", \"blue\", \"alpha\"} from 0 to 1."},
    {"seekRemapKeycode", "Key code of the key that starts seek (0: none)."},
    {"seekHoldMode", "Seek runs while its key is held instead of after a press."},
    {"seekExecuteOnClose", "Closing seek with its key clicks the selected match first."},
    {"seekFrontmost", "Seek selects the first match inside the front window."},
    {"seekFrontmostOnly", "Seek searches the front window only."},
    {"focusThenClick", "Bring the window forward before clicking a match."},
    {"capsSpaceEnter", "Caps Lock + Space types Return."},
    {"capsWasdArrows", "Caps Lock + W, A, S, D are the arrow keys."},
    {"capsHjklArrows", "Caps Lock + H, J, K, L are the arrow keys."},
    {"capsIjklArrows", "Caps Lock + I, J, K, L are the arrow keys."},
    {"capsHomeSymbol", "Caps Lock + the home row types symbols."},
    {"applyHyperToCapsArrows", "Arrows made with Caps Lock keep the Hyper modifiers."},
    {"homeEndLines", "Home and End move to the start and end of the line."},
    {"statusIcon", "Which picture the status icon shows."},
    {"logToFile", "Write the log to a file too."},
    {"logDebug", "Log debug lines too."},
    {"pasteRemap", "Which key combination pastes when the paste preset is on."},
    {"pasteRemapped", "The paste preset is on."},
    {"modifierSeekMode", "What modifier keys do to the click on a seek match."},
    {"semicolonCycleSeek", "Semicolon moves to the next seek match."},
    {"seekOptions", "Where seek looks for words: the screen's text, the accessibility tree, or both."},
    {"typeToSeek", "Typing outside a text field starts seek."},
    {"typeToSeekEnabledAppIDs", "Applications typing starts seek in, as a JSON list of identifiers."},
    {"typeToSeekDisabledAppIDs", "Applications typing never starts seek in, as a JSON list of identifiers."},
    {"leftRightShiftToCaps", "Both Shift keys together toggle Caps Lock."},
    {"doubleShiftToCaps", "Two quick Shift presses toggle Caps Lock."},
    {"doubleShiftTime", "Longest time, in seconds, between two Shift presses that toggle Caps Lock (0 means 0.4)."},
    {"shiftToBrace", "A Shift key pressed alone types a brace."},
    {"shiftToBraceSelection", "Which braces the Shift keys type."},
    {"shiftDeleteToForward", "Shift + Delete deletes forward."},
    {"hyperDeleteToForward", "Hyper + Delete deletes forward."},
    {"deleteToForward", "Delete deletes forward."},
    {"keepExistingIohid", "Keep the key mappings other programs made instead of replacing them."},
    {"unified", "The keyboard listener and the event tap share one thread (read at start)."},
    {"iCloudSync", "Share the settings through the sync folder."},
    {"lastCloudSync", "When the settings from the sync folder were last taken."},
    {"automaticUpdateChecks", "Look for new versions automatically (needs a release feed)."},
    {"suppressInitializationIssue", "Do not warn again when the keyboard listener cannot start."},
};

}  // namespace

// Maps the class name to the word shown in the TYPE column. Template classes are matched by prefix
// because the argument does not matter here: "IntEnumDefault<Braces>" and
// "IntEnumDefault<StatusIcon>" are both "enumeration".
std::string SettingHelp::typeName(const DefaultDescription& setting) {
  const std::string_view name = setting.className;
  if (name == "OptionalBoolDefault") return "switch";
  if (name == "BoolDefault") return "bool";
  if (name == "IntDefault") return "integer";
  if (name == "FloatDefault") return "float";
  if (name == "DoubleDefault") return "double";
  if (name == "StringDefault") return "text";
  if (name == "DateDefault") return "date";
  if (name.starts_with("IntEnumDefault")) return "enumeration";
  if (name.starts_with("OptionSetDefault")) return "option set";
  if (name.starts_with("JSONDefault")) return "JSON";
  // An unlisted class is shown under its own name rather than hidden.
  return std::string(name);
}

// Unlike typeName(), this compares the full name including the template argument, since each
// enumeration has its own table of cases. checkValue() also quotes the result in its refusals.
std::string SettingHelp::allowedValues(const DefaultDescription& setting) {
  const std::string_view name = setting.className;
  if (name == "OptionalBoolDefault") return "on|off|undefined";
  if (name == "BoolDefault") return "true|false";
  if (name == "IntEnumDefault<StatusIcon>") return caseNames<StatusIcon>();
  if (name == "IntEnumDefault<PasteRemap>") return caseNames<PasteRemap>();
  if (name == "IntEnumDefault<ModifierSeekMode>") return caseNames<ModifierSeekMode>();
  if (name == "IntEnumDefault<Braces>") return caseNames<Braces>();
  if (name == "OptionSetDefault<SeekOptions>") return memberNames<SeekOptions>();
  // The dash stands for "no fixed list", as for numbers, text, dates and JSON. An enumeration
  // without a line above would also end up here.
  return "-";
}

// Returns an empty string when `value` may be imported into `setting`, otherwise the rest of a
// sentence that the caller puts after the key. It first settles which field is filled, then
// whether it is the right one, and last whether its content is allowed. `scratch` must be the
// throwaway setting for the same key, because a JSON value is really stored in it.
std::string SettingHelp::checkValue(const DefaultDescription& setting, const CodableDefault& value,
                                    Default& scratch) {
  const std::string_view name = setting.className;
  // These names are compared with `expected` below and appear in the messages, so both places must
  // spell them alike.
  const std::vector<std::pair<const char*, bool>> fields = {
      {"bool", value.boolValue.has_value()},     {"int", value.intValue.has_value()},
      {"float", value.floatValue.has_value()},   {"double", value.doubleValue.has_value()},
      {"string", value.stringValue.has_value()}, {"date", value.dateValue.has_value()}};
  std::vector<std::string> present;
  for (const auto& [field, set] : fields) {
    if (set) present.emplace_back(field);
  }
  // "int" is the starting point because integers, switches, enumerations and option sets all
  // travel as integers. The class names below exclude one another, so at most one line replaces
  // it.
  const char* expected = "int";
  if (name == "BoolDefault") expected = "bool";
  if (name == "FloatDefault") expected = "float";
  if (name == "DoubleDefault") expected = "double";
  if (name == "StringDefault" || name.starts_with("JSONDefault")) expected = "string";
  if (name == "DateDefault") expected = "date";
  // Text, dates and JSON settings can be unset, so for them an entry with no field filled is a
  // valid value. For the other classes it is refused: a BoolDefault gives `has no value (expected
  // "bool")`.
  const bool mayBeNil =
      name == "StringDefault" || name == "DateDefault" || name.starts_with("JSONDefault");
  if (present.empty()) {
    if (mayBeNil) return {};
    return std::string("has no value (expected \"") + expected + "\")";
  }
  // Refused even if one of the fields is the right one, since nothing says which was meant.
  if (present.size() > 1) return "has more than one value (expected only \"" + std::string(expected) + "\")";
  // The match is strict, with no conversion between number types: a DoubleDefault given a float is
  // refused with `has a "float" value where a "double" one belongs`. Past this point present[0]
  // names the one filled field, and it is the expected one.
  if (present[0] != expected) {
    return "has a \"" + present[0] + "\" value where a \"" + expected + "\" one belongs";
  }
  // stringValue is certain to be set here, because "string" was both expected and present. The
  // setting's own parser judges the text, and its reason, empty on success, is passed on
  // unchanged.
  if (name.starts_with("JSONDefault")) return scratch.setFromText(*value.stringValue);
  // Bools, floats, doubles, plain strings and dates need no more than the right field; only
  // integers can still be out of range.
  if (!value.intValue) return {};
  const std::int64_t raw = *value.intValue;
  // Starts as true so that a plain IntDefault accepts any integer. An enumeration class with no
  // line below would be accepted unchecked in the same way.
  bool known = true;
  if (name == "OptionalBoolDefault") known = namesCase<OptionalBool>(raw);
  if (name == "IntEnumDefault<StatusIcon>") known = namesCase<StatusIcon>(raw);
  if (name == "IntEnumDefault<PasteRemap>") known = namesCase<PasteRemap>(raw);
  if (name == "IntEnumDefault<ModifierSeekMode>") known = namesCase<ModifierSeekMode>(raw);
  if (name == "IntEnumDefault<Braces>") known = namesCase<Braces>(raw);
  if (name == "OptionSetDefault<SeekOptions>") {
    // Collects the bits of all members and refuses a number with any bit outside them. If the
    // members were 1 and 2, the mask would be 3: raw 3 passes, raw 4 leaves 4 & ~3 = 4 and is
    // refused. Raw 0 has no foreign bits and passes.
    std::int64_t allMembers = 0;
    for (const auto& [member, bit] : OptionSetMembers<SeekOptions>::members) allMembers |= bit;
    known = (raw & ~allMembers) == 0;
  }
  if (!known) {
    // Names the number as well as the accepted names, so the message makes sense without the
    // document at hand.
    return std::to_string(raw) + " is not one of the values allowed (" + allowedValues(setting) + ")";
  }
  return {};
}

// A linear search, which suits a table this small. An unknown key gives an empty view, printed as
// an empty cell in the key listing. The view returned points into string literals, so it stays
// valid for the whole run.
std::string_view SettingHelp::description(std::string_view key) {
  for (const auto& [candidate, text] : kDescriptions) {
    if (candidate == key) return text;
  }
  return {};
}

}  // namespace quintrel
