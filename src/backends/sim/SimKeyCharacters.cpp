/*
 * Finds what a key types by searching a fixed table of key codes, then applies the modifier flags.
 * The result is one character or an empty string, the same on every machine whatever keyboard
 * layout is active.
 */
#include "backends/sim/SimKeyCharacters.h"

#include <cctype>
#include <utility>

namespace quintrel {
namespace {

constexpr std::pair<VirtualKeyCode, char> kUsLayout[] = {
    {0, 'a'},   {1, 's'},   {2, 'd'},   {3, 'f'},   {4, 'h'},   {5, 'g'},   {6, 'z'},   {7, 'x'},
    {8, 'c'},   {9, 'v'},   {11, 'b'},  {12, 'q'},  {13, 'w'},  {14, 'e'},  {15, 'r'},  {16, 'y'},
    {17, 't'},  {18, '1'},  {19, '2'},  {20, '3'},  {21, '4'},  {22, '6'},  {23, '5'},  {24, '='},
    {25, '9'},  {26, '7'},  {27, '-'},  {28, '8'},  {29, '0'},  {30, ']'},  {31, 'o'},  {32, 'u'},
    {33, '['},  {34, 'i'},  {35, 'p'},  {37, 'l'},  {38, 'j'},  {39, '\''}, {40, 'k'},  {41, ';'},
    {42, '\\'}, {43, ','},  {44, '/'},  {45, 'n'},  {46, 'm'},  {47, '.'},  {49, ' '},  {50, '`'},
};

}  // namespace

std::string SimKeyCharacters::characters(VirtualKeyCode keyCode, EventFlags flags) const {
  // Checked first, so Control or Command wins even with Shift held.
  if (flags & (EventFlag::control | EventFlag::command)) return {};
  for (const auto& [code, character] : kUsLayout) {
    if (code != keyCode) continue;
    const bool upper = (flags & (EventFlag::shift | EventFlag::capsLock)) != 0;
    // Only letters change. Key code 0 with Shift gives "A", while 18 with Shift still gives "1",
    // not "!". Shift and Caps Lock together also give a capital.
    if (upper && std::isalpha(static_cast<unsigned char>(character))) {
      return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(character))));
    }
    return std::string(1, character);
  }
  // Key codes without an entry, 10 for example, type nothing.
  return {};
}

}  // namespace quintrel
