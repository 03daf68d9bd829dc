/*
 * Checks all arguments before touching a file, then decodes, filters and encodes in turn, each
 * step running only if the one before gave a result. The output path is not used until the last
 * step, so a bad input leaves an existing output file as it was.
 */
#include "FilterTool.h"

#include "PngCodec.h"
#include "seek/CaptureFiltering.h"

namespace quintrel {

namespace {
constexpr const char* kUsage = "usage: quintrel-filter IN OUT --filter basic|blueOnBlack|image";
}

int runFilterTool(const std::vector<std::string>& args, std::ostream& err) {
  std::vector<std::string> paths;
  std::optional<CaptureFilterType> type;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--filter") {
      if (i + 1 >= args.size()) {
        err << "quintrel-filter: --filter needs a value (basic, blueOnBlack or image)\n";
        return 2;
      }
      // The word after --filter is taken as its value whatever it looks like. A repeated --filter
      // replaces the earlier choice.
      type = captureFilterTypeNamed(args[++i]);
      if (!type) {
        err << "quintrel-filter: unknown filter \"" << args[i] << "\" (basic, blueOnBlack or image)\n";
        return 2;
      }
    } else if (args[i].rfind("--", 0) == 0) {
      err << "quintrel-filter: unknown option " << args[i] << "; " << kUsage << "\n";
      return 2;
    } else {
      paths.push_back(args[i]);
    }
  }
  // Reached with too few or too many paths, or without --filter, which has no default.
  if (paths.size() != 2 || !type) {
    err << kUsage << "\n";
    return 2;
  }

  auto source = PngCodec::read(paths[0]);
  if (const auto* problem = std::get_if<std::string>(&source)) {
    err << "quintrel-filter: " << *problem << "\n";
    return 2;
  }
  auto filtered = CaptureFiltering{}.filter(*type, std::get<BgraImage>(source));
  if (!filtered) {
    err << "quintrel-filter: " << paths[0] << ": the " << toString(*type) << " filter produced no image\n";
    return 2;
  }
  // An empty string means the file was written.
  if (std::string problem = PngCodec::write(paths[1], *filtered); !problem.empty()) {
    err << "quintrel-filter: " << problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quintrel
