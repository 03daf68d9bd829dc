#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quintrel {

// Replaces a file's contents all at once: a temporary file beside it is written, flushed to
// disk and renamed over the target, so a reader sees the old or the new contents, never a mix.
// Returns an empty string on success, otherwise a one-line reason naming the file.
//
// The file the user keeps is respected: a symbolic link is written through to its target
// (the link stays), the target's permission bits (and owner, when run as root) are kept, and a
// file with several hard links is rewritten in place so that every link sees the change. A
// path that is a directory, device, FIFO or socket, or a read-only file, is refused untouched.
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace quintrel
