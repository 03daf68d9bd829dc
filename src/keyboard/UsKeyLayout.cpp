/*
 * Translates HID keyboard usages into US virtual key codes and the event flags that go with such
 * keys. The table is built at compile time and indexed by usage, while modifier usages go to a
 * separate conversion. The two methods are independent: usage 112 has no key code here but still
 * gets a flag.
 */
#include "keyboard/UsKeyLayout.h"

#include <array>

namespace quintrel {
namespace {

// Page-7 usage -> US virtual key code; 0xFFFF where the key has none.
constexpr VirtualKeyCode kNone = 0xFFFF;
constexpr std::array<VirtualKeyCode, 130> kUsLayout = [] {
  std::array<VirtualKeyCode, 130> t{};
  // Filled first because 0 is a real key code, that of A; a gap left at 0 would type a letter.
  for (auto& v : t) v = kNone;
  const VirtualKeyCode letters[26] = {0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                      45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};
  // Usages 4 to 29 run from A to Z, so usage 4 gives 0 and usage 29 gives 6.
  for (int i = 0; i < 26; ++i) t[4 + i] = letters[i];
  const VirtualKeyCode digits[10] = {18, 19, 20, 21, 23, 22, 26, 28, 25, 29};  // 1..9, 0
  for (int i = 0; i < 10; ++i) t[30 + i] = digits[i];
  t[40] = 36; t[41] = 53; t[42] = 51; t[43] = 48; t[44] = 49; t[45] = 27; t[46] = 24;
  // Usages 49 and 50 share code 42, so the way back from code to usage is not unique.
  t[47] = 33; t[48] = 30; t[49] = 42; t[50] = 42; t[51] = 41; t[52] = 39; t[53] = 50;
  t[54] = 43; t[55] = 47; t[56] = 44; t[57] = 57;
  const VirtualKeyCode f1to12[12] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
  for (int i = 0; i < 12; ++i) t[58 + i] = f1to12[i];
  t[70] = 105; t[71] = 107; t[72] = 113; t[73] = 114;
  t[74] = 115; t[75] = 116; t[76] = 117; t[77] = 119; t[78] = 121;
  t[79] = 124; t[80] = 123; t[81] = 125; t[82] = 126;
  t[83] = 71; t[84] = 75; t[85] = 67; t[86] = 78; t[87] = 69; t[88] = 76;
  const VirtualKeyCode keypad[10] = {83, 84, 85, 86, 87, 88, 89, 91, 92, 82};
  for (int i = 0; i < 10; ++i) t[89 + i] = keypad[i];
  t[99] = 65; t[100] = 10; t[101] = 110; t[103] = 81;
  const VirtualKeyCode f13to20[8] = {105, 107, 113, 106, 64, 79, 80, 90};
  // Only eight codes are filled in, so usages 112 to 115 keep kNone.
  for (int i = 0; i < 8; ++i) t[104 + i] = f13to20[i];
  t[127] = 74; t[128] = 72; t[129] = 73;
  return t;
}();

}  // namespace

std::optional<VirtualKeyCode> UsKeyLayout::keyCode(HidUsage usage) {
  // Must come before the size test, since 224 to 231 lie past the table's last index, 129, and
  // would be rejected.
  if (usage >= 224 && usage <= 231) return hidUsageToKeyCode(usage);
  if (usage >= kUsLayout.size() || kUsLayout[usage] == kNone) return std::nullopt;
  return kUsLayout[usage];
}

EventFlags UsKeyLayout::nativeFlags(HidUsage usage) {
  // The ranges do not overlap, so their order is free. Usages 70 and 104 share key code 105, yet
  // only 104 gets secondaryFn, which is why the flags are chosen by usage.
  if (usage >= 79 && usage <= 82) return EventFlag::numericPad | EventFlag::secondaryFn;
  if ((usage >= 58 && usage <= 69) || (usage >= 104 && usage <= 115) ||
      (usage >= 73 && usage <= 78)) {
    return EventFlag::secondaryFn;
  }
  if (usage >= 83 && usage <= 99) return EventFlag::numericPad;
  return 0;
}

}  // namespace quintrel
