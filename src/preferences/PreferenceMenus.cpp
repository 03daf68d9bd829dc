/*
 * Builds the pop-up lists that the preferences tabs hand to their views. Each accessor holds its
 * list in a function-local static, so the list is made on the first call and later calls return a
 * reference to the same vector. The longer lists come from the make functions above the accessors,
 * and the seek list is put together from the physical keys. Selection and storage go by tag, so a
 * changed tag alters what a saved setting means, while a changed title or position does not.
 */
#include "preferences/PreferenceMenus.h"

#include <string>

#include "keyboard/PhysicalKey.h"
#include "settings/SettingEnums.h"
#include "touch/OneDrawGesture.h"

namespace quintrel {
namespace {

// "F<from>" to "F<to>" with consecutive tags starting at `firstTag`.
void appendFunctionKeys(std::vector<PopUpItem>& items, int from, int to, std::int64_t firstTag) {
  // Both ends are included: from 13 to 24 with first tag 104, F13 gets 104 and F24 gets 104 + 11 =
  // 115.
  for (int n = from; n <= to; ++n) items.push_back({"F" + std::to_string(n), firstTag + (n - from)});
}

std::vector<PopUpItem> makeCapsLockTargets() {
  std::vector<PopUpItem> items{
      {"esc", 41},           {"nothing (disable it)", -1}, {"left control", 224},
      {"left shift", 225},   {"left option", 226},          {"left command", 227},
      {"right control", 228}, {"right shift", 229},         {"right option", 230},
      {"right command", 231}, {"return (enter)", 40},       {"delete (backspace)", 42},
      {"delete forward", 76}, {"tab", 43},                  {"spacebar", 44},
      {"home", 74},          {"end", 77},                   {"pageup", 75},
      {"pagedown", 78},      {"left arrow", 80},            {"right arrow", 79},
      {"up arrow", 82},      {"down arrow", 81},            {"mute", 127},
      {"volume up", 128},    {"volume down", 129},
  };
  // Two calls because the usages are not continuous: F1 to F12 take 58 to 69, then F13 starts
  // afresh at 104. With the 26 items above, this makes 50.
  appendFunctionKeys(items, 1, 12, 58);
  appendFunctionKeys(items, 13, 24, 104);
  return items;
}

std::vector<PopUpItem> makeQuickPressKeys() {
  // Virtual key codes are a different numbering from the HID usages above: esc is 53 here and 41
  // there, so tags cannot be copied between the two lists. The function keys are written out
  // because their codes follow no run; F1, F2 and F3 are 122, 120 and 99.
  return {
      {"esc", 53},           {"caps lock", 57},          {"left control", 59},
      {"left shift", 56},    {"left option", 58},        {"left command", 55},
      {"right control", 62}, {"right shift", 60},        {"right option", 61},
      {"right command", 54}, {"return (enter)", 36},     {"delete (backspace)", 51},
      {"delete forward", 117}, {"tab", 48},              {"spacebar", 49},
      {"home", 115},         {"end", 119},               {"pageup", 116},
      {"pagedown", 121},     {"left arrow", 123},        {"right arrow", 124},
      {"up arrow", 126},     {"down arrow", 125},        {"mute", 74},
      {"volume up", 72},     {"volume down", 73},        {"F1", 122},
      {"F2", 120},           {"F3", 99},                 {"F4", 118},
      {"F5", 96},            {"F6", 97},                 {"F7", 98},
      {"F8", 100},           {"F9", 101},                {"F10", 109},
      {"F11", 103},          {"F12", 111},               {"F13", 105},
      {"F14", 107},          {"F15", 113},               {"F16", 106},
      {"F17", 64},           {"F18", 79},                {"F19", 80},
      {"F20", 90},
  };
}

std::vector<PopUpItem> makePhysicalKeys() {
  // These titles are matched to usages by position alone, so they must stay in the order of
  // physicalKeyUsageAtIndex(). A key added or moved there without the same change here would put a
  // wrong title on a right tag.
  static const char* const kNamed[] = {"caps lock",    "right option", "right command",
                                       "right shift",  "right control", "left option",
                                       "left command", "left shift",   "left control",
                                       "menu"};
  std::vector<PopUpItem> items;
  // The key table sets the length: the loop ends at the first index without a usage.
  for (int index = 0;; ++index) {
    const auto usage = physicalKeyUsageAtIndex(index);
    if (!usage) break;
    // The 10 is the number of names in kNamed and also guards the array access. Function keys
    // follow the named ones, so index 10 becomes F1 and index 21 becomes F12.
    std::string title = index < 10 ? kNamed[index] : "F" + std::to_string(index - 9);
    items.push_back({std::move(title), static_cast<std::int64_t>(*usage)});
  }
  return items;
}

std::vector<PopUpItem> makeSeekKeys() {
  // Tag 0 stands for no seek key; the seek tab disables its hold-mode box on that value.
  std::vector<PopUpItem> items{{"none", 0}};
  // Goes through the accessor, which builds the physical keys if nobody has asked for them yet, so
  // the two lists may be requested in either order.
  const auto& keys = PreferenceMenus::physicalKeys();
  items.insert(items.end(), keys.begin(), keys.end());
  return items;
}

}  // namespace

const std::vector<PopUpItem>& PreferenceMenus::capsLockTargets() {
  static const auto items = makeCapsLockTargets();
  return items;
}

const std::vector<PopUpItem>& PreferenceMenus::quickPressKeys() {
  static const auto items = makeQuickPressKeys();
  return items;
}

const std::vector<PopUpItem>& PreferenceMenus::physicalKeys() {
  static const auto items = makePhysicalKeys();
  return items;
}

const std::vector<PopUpItem>& PreferenceMenus::seekKeys() {
  static const auto items = makeSeekKeys();
  return items;
}

const std::vector<PopUpItem>& PreferenceMenus::gestures() {
  static const std::vector<PopUpItem> items{
      {"slide from the top right corner", OneDrawGesture::slideTopRight.rawValue},
      {"slide from the top left corner", OneDrawGesture::slideTopLeft.rawValue},
      {"slide from the bottom right corner", OneDrawGesture::slideBottomRight.rawValue},
      {"slide from the bottom left corner", OneDrawGesture::slideBottomLeft.rawValue},
      {"slide down from the top edge", OneDrawGesture::slideDown.rawValue},
  };
  return items;
}

const std::vector<PopUpItem>& PreferenceMenus::braces() {
  // The presets tab turns these tags back into enum values with enumFromRaw(), so they have to be
  // raw values of Braces.
  static const std::vector<PopUpItem> items{
      {"( )", rawValue(Braces::parentheses)},
      {"[ ]", rawValue(Braces::square)},
      {"{ }", rawValue(Braces::curly)},
      {"< >", rawValue(Braces::angle)},
  };
  return items;
}

const std::vector<PopUpItem>& PreferenceMenus::pasteRemaps() {
  static const std::vector<PopUpItem> items{
      {"right command", rawValue(PasteRemap::right)},
      {"left command", rawValue(PasteRemap::left)},
      {"either command", rawValue(PasteRemap::both)},
      {"hyper", rawValue(PasteRemap::hyper)},
  };
  return items;
}

const std::vector<PopUpItem>& PreferenceMenus::statusIcons() {
  static const std::vector<PopUpItem> items{
      {"Quintrel", rawValue(StatusIcon::productIcon)},
      {"Hyper", rawValue(StatusIcon::hyperIcon)},
  };
  return items;
}

}  // namespace quintrel
