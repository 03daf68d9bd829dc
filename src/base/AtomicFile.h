#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quintrel {

// Replaces a file's contents all at once: a temporary file beside it is written, flushed to
// disk and renamed over the target, so a reader sees the old or the new contents, never a mix.
// Returns an empty string on success, otherwise a one-line reason naming the file.
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace quintrel
