#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quintrel {

// quintrel-filter IN OUT --filter basic|blueOnBlack|image
// Applies one capture filter chain to a PNG and writes the result as a PNG. Exit status 0 on
// success, 2 for bad arguments or an input that is not a readable image, 1 when the output
// cannot be written. Errors are one line on err.
int runFilterTool(const std::vector<std::string>& args, std::ostream& err);

}  // namespace quintrel
