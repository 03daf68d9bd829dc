#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ports/TextRecognizer.h"

namespace quintrel {

// quintrel-recognize IMAGE [--level fast|accurate] [--find WORD]...
// Reads a PNG the way seek reads a screen (both capture filters, the fast level unless
// asked otherwise) and prints, in the picture's pixels with the origin at the top left:
//   without --find, each recognised line of each pass after a "# <filter>" heading, as
//     x y width height text
//   with --find, for each word every match seek would offer, as
//     WORD x y width height
// Exit status 0 on success (also when a word is not found), 2 for bad arguments or an input
// that is not a readable image, 1 when the recogniser cannot start. Errors are one line on err.
// `start` readies the recogniser once the arguments and the picture are good, and answers why
// it cannot start, if it cannot (a failed pass is only logged by seek; the user hears why here).
int runRecognizeTool(const std::vector<std::string>& args, TextRecognizer& recognizer,
                     const std::function<std::optional<std::string>()>& start, std::ostream& out, std::ostream& err);

}  // namespace quintrel
