/*
 * Converts between UTF-8 byte offsets and code point positions by counting the bytes that start a
 * character. The functions keep no state and do not validate the text.
 */
#include "entrybar/EntryBarText.h"

#include <algorithm>

namespace quintrel {

namespace {
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t EntryBarText::characterCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

std::size_t EntryBarText::byteOffset(std::string_view text, std::size_t character) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isContinuation(text[i])) continue;
    if (seen == character) return i;
    ++seen;
  }
  return text.size();
}

std::size_t EntryBarText::characterIndex(std::string_view text, std::size_t byteOffset) {
  const std::size_t end = std::min(byteOffset, text.size());
  // For "éa" (bytes C3 A9 61), offset 1 counts one started character, then steps back to index 0
  // because byte 1 continues the "é".
  std::size_t index = characterCount(text.substr(0, end));
  // An offset inside a character belongs to the character that started before it.
  if (end < text.size() && isContinuation(text[end]) && index > 0) --index;
  return index;
}

EntryBarTextRange EntryBarText::clamp(std::string_view text, EntryBarTextRange range) {
  const std::size_t count = characterCount(text);
  // Limiting the location first keeps the unsigned count - location from wrapping below zero.
  const std::size_t location = std::min(range.location, count);
  return {location, std::min(range.length, count - location)};
}

std::optional<EntryBarTextRange> EntryBarText::lastPathComponent(std::string_view text) {
  if (text.empty() || (text.front() != '/' && text.front() != '~' && text.front() != '.'))
    return std::nullopt;
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '/') --end;
  if (end == 0) return std::nullopt;
  // For "/usr/lib/", end has dropped from 9 to 8, the slash is found at 4, and the result is
  // location 5, length 3.
  const std::size_t slash = text.rfind('/', end - 1);
  if (slash == std::string_view::npos) return std::nullopt;  // "~" or "." alone
  const std::size_t begin = slash + 1;
  const std::size_t first = characterIndex(text, begin);
  return EntryBarTextRange{first, characterIndex(text, end) - first};
}

}  // namespace quintrel
