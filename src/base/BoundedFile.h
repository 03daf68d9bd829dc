#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace quintrel {

// Reading outside input with an upper bound, so a device, a FIFO or a runaway file cannot
// make the program read until memory runs out.
//
// readFileAtMost: the whole file, or nothing with `error` a one-line reason naming the path
// ("... is a directory", "... cannot open: ...", "... is larger than 16 MB"). Standard input
// is read when the path is "-".
std::optional<std::string> readFileAtMost(const std::filesystem::path& path, std::size_t limit,
                                          std::string& error);

// One line from `in` without its newline. False at the end of input. A line longer than
// `limit` bytes sets `tooLong` and stops reading there (the caller gives up on the input).
bool readLineAtMost(std::istream& in, std::string& line, std::size_t limit, bool& tooLong);

// "16 MB", "512 kB", "100 bytes": a limit as an error message shows it.
std::string describeSize(std::size_t bytes);

}  // namespace quintrel
