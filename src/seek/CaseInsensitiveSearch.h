#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quintrel {

// Finds the first occurrence of needle in haystack, comparing ASCII letters without regard
// to case and every other byte exactly (no locale). Both are UTF-8: a match never starts or
// ends inside a multi-byte character because ASCII bytes never occur inside one. Answers the
// byte offset. An empty needle is found at 0.
std::optional<std::size_t> findCaseInsensitive(std::string_view haystack, std::string_view needle);

}  // namespace quintrel
