/*
 * Slides needle along haystack and compares ASCII-folded bytes, returning the first full match.
 */
#include "seek/CaseInsensitiveSearch.h"

namespace quintrel {

namespace {
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::optional<std::size_t> findCaseInsensitive(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return std::nullopt;
  // The last start tried still leaves room for all of needle, so start + i stays inside haystack.
  for (std::size_t start = 0; start + needle.size() <= haystack.size(); ++start) {
    std::size_t i = 0;
    while (i < needle.size() && fold(haystack[start + i]) == fold(needle[i])) ++i;
    if (i == needle.size()) return start;
  }
  return std::nullopt;
}

}  // namespace quintrel
