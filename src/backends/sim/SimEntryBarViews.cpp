/*
 * Feeds key presses to a simulated entry bar. Every press, whether given as an event, a key code
 * or a piece of typed text, goes through press: the panel sees it first, and the field gets only
 * what the panel hands back. Typed text is first cut into UTF-8 characters, each sent as its own
 * key event with a key code looked up from a small table.
 */
#include "backends/sim/SimEntryBarViews.h"

#include <cctype>
#include <string>
#include <utility>

namespace quintrel {

namespace {

VirtualKeyCode keyCodeFor(std::string_view character) {
  static constexpr std::pair<char, VirtualKeyCode> kNamed[] = {
      {'a', KeyCode::a},      {'s', KeyCode::s},      {'d', KeyCode::d},      {'f', KeyCode::f},
      {'h', KeyCode::h},      {'g', KeyCode::g},      {'c', KeyCode::c},      {'v', KeyCode::v},
      {'w', KeyCode::w},      {'e', KeyCode::e},      {'r', KeyCode::r},      {'t', KeyCode::t},
      {'o', KeyCode::o},      {'u', KeyCode::u},      {'i', KeyCode::i},      {'l', KeyCode::l},
      {'j', KeyCode::j},      {'k', KeyCode::k},      {'n', KeyCode::n},      {' ', KeyCode::space},
      {'1', KeyCode::digit1}, {'2', KeyCode::digit2}, {'3', KeyCode::digit3}, {'4', KeyCode::digit4},
      {'5', KeyCode::digit5}, {'7', KeyCode::digit7}, {'8', KeyCode::digit8}, {'9', KeyCode::digit9},
      {'0', KeyCode::digit0}, {'-', KeyCode::minus},  {'=', KeyCode::equals}, {';', KeyCode::semicolon},
      {',', KeyCode::comma},  {'.', KeyCode::period}, {'\'', KeyCode::quote}};
  // A character of several bytes has no entry in the table, whose keys are single chars.
  if (character.size() != 1) return SimEntryBarViews::kUnnamedKey;
  // Capitals share the key of their small letter: 'A' finds the entry for 'a', and type adds the
  // Shift flag.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(character[0])));
  for (const auto& [named, code] : kNamed)
    if (named == lower) return code;
  return SimEntryBarViews::kUnnamedKey;
}

}  // namespace

std::optional<EntryBarKeyEvent> SimEntryBarViews::press(const EntryBarKeyEvent& event) {
  auto passed = panel.keyDown(event);
  // The field handles the event the panel returned, not the one that came in, so a change made by
  // the panel takes effect.
  if (passed) field.handleKey(*passed);
  return passed;
}

std::optional<EntryBarKeyEvent> SimEntryBarViews::pressKey(VirtualKeyCode keyCode, EventFlags flags) {
  // Carries no characters, so in the field such a press can delete but not insert text.
  return press(EntryBarKeyEvent{keyCode, "", flags});
}

void SimEntryBarViews::type(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For "é", bytes C3 A9, next starts at
    // 1, A9 & C0 gives 80, and next moves to 2, so both bytes go out as one key press.
    std::size_t next = i + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    const std::string_view character = text.substr(i, next - i);
    // Only single-byte capitals set Shift. A symbol such as '!' is sent without it and with
    // kUnnamedKey.
    const bool upper = character.size() == 1 && std::isupper(static_cast<unsigned char>(character[0]));
    press(EntryBarKeyEvent{keyCodeFor(character), std::string(character), upper ? EventFlag::shift : 0});
    i = next;
  }
}

}  // namespace quintrel
