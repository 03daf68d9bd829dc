#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "ports/EntryBarSearchField.h"

namespace quintrel {

// Character arithmetic on the field's UTF-8 text. Ranges count Unicode code points; byte
// offsets that fall inside a character count as that character.
struct EntryBarText {
  static std::size_t characterCount(std::string_view text);
  // The byte offset where a character starts; the text's size past the end.
  static std::size_t byteOffset(std::string_view text, std::size_t character);
  // The character a byte offset falls in; the character count past the end.
  static std::size_t characterIndex(std::string_view text, std::size_t byteOffset);
  // The range clipped to the text.
  static EntryBarTextRange clamp(std::string_view text, EntryBarTextRange range);
  // The last component of a file path ("/", "~" or "." first), trailing slashes left out;
  // nothing when the text is not a path or has no component.
  static std::optional<EntryBarTextRange> lastPathComponent(std::string_view text);
};

}  // namespace quintrel
