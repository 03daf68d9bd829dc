// quintrel-features: SIFT keypoints and descriptors of an image, and correspondences
// between two images, from the command line.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imagefeatures/BGRAImage.h"
#include "imagefeatures/SIFT.h"
#include "imagefeatures/SIFTMatcher.h"
#include "imagefeatures/kernels/ImageFeatureKernels.h"
#include "base/Runtime.h"
#include "logging/Logging.h"
#include "ports/SystemLog.h"

namespace {

using namespace quintrel;

// Every refusal before the first line of output ends here through fail(), including an OpenCL
// device that could not be made.
constexpr int kBadInput = 2;
constexpr int kOutputFailed = 1;

// The console destination writes to standard error itself; nothing goes to a system log.
class QuietSystemLog : public SystemLog {
 public:
  void log(SystemLogLevel, std::string_view) override {}
};
// Shared by the size check in loadUsable and the detector set up in describe. The two must agree,
// or an image could pass the check and still be too small for the octaves asked for.
constexpr int kOctaves = 7;

// The smallest image side is computed from kOctaves, so the help text follows when the number of
// octaves changes.
void printUsage(std::FILE* out) {
  const int side = SIFT::Configuration::minimumInputSide(kOctaves);
  std::fprintf(out,
               "usage: quintrel-features detect IMAGE [--no-orientation] [--opencl] [--verbose]\n"
               "       quintrel-features match SOURCE TARGET --absolute A --relative R [--indexed] [--opencl] [--verbose]\n"
               "\n"
               "detect  prints a header line with the number of descriptors, then one line per\n"
               "        descriptor: x y sigma theta octave scale and its 128 integer features\n"
               "        (x, y, sigma in image pixels; theta in radians, 0 with --no-orientation).\n"
               "match   prints the correspondences from SOURCE to TARGET (source x y, target x y,\n"
               "        distance), then the matchGeometry score of the two images.\n"
               "        A correspondence needs 0 < distance < A and distance < R x the runner-up\n"
               "        (the second nearest target; an identical descriptor is no match).\n"
               "        Exhaustive matching measures distances on features / 255 (0 ... ~1.4);\n"
               "        --indexed searches a descriptor index and measures them on the raw\n"
               "        0 ... 255 features, so A scales accordingly; its runner-up is the nearest\n"
               "        the index search met before the best. The score always uses\n"
               "        exhaustive matching.\n"
               "\n"
               "--opencl runs the kernels on the first OpenCL device instead of the CPU threads.\n"
               "--verbose (-v) writes the library's progress lines to standard error.\n"
               "Images are PNG or JPEG, at least %dx%d pixels (%d octaves).\n"
               "Exit status: 0 done, 1 the output could not be written, 2 bad arguments or an\n"
               "unusable image.\n",
               side, side, kOctaves);
}

// Returns the status as well as printing, so that a caller can leave with `return fail(...)`.
int fail(const std::string& message) {
  std::fprintf(stderr, "quintrel-features: %s\n", message.c_str());
  return kBadInput;
}

// The result is only delivered once standard output took all of it (a full disk, a closed
// pipe).
int finishOutput() {
  // The flush pushes out what is still buffered; ferror also catches an earlier printf that failed
  // while a long result was being written, which a last successful flush would hide.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "quintrel-features: cannot write the output: %s\n", std::strerror(errno));
    return kOutputFailed;
  }
  return 0;
}

// Null means failure, with the reason in `error`; the CPU path leaves `error` alone. The prefix
// tells the user which option to drop.
std::unique_ptr<Device> makeDevice(bool openCL, std::string& error) {
  if (!openCL) return ImageFeatureKernels::makeCpuDevice();
  auto device = ImageFeatureKernels::makeOpenCLDevice(error);
  if (device == nullptr) error = "--opencl: " + error;
  return device;
}

// Gives back an image only if both sides reach the minimum; one short side is enough to refuse it.
// On an empty result `error` holds the whole message, ready for fail().
std::optional<BGRAImage> loadUsable(const std::string& path, std::string& error) {
  auto image = BGRAImage::load(path, error);
  if (!image) return std::nullopt;
  const int side = SIFT::Configuration::minimumInputSide(kOctaves);
  if (image->width < side || image->height < side) {
    error = path + " is " + std::to_string(image->width) + "x" + std::to_string(image->height) +
            " pixels; the smallest usable size is " + std::to_string(side) + "x" + std::to_string(side);
    return std::nullopt;
  }
  return image;
}

// Runs the whole detector on one image: upload as a texture, find keypoints, then describe them.
// The descriptors arrive grouped by octave and are joined into one list in that order, which is
// the order detect prints them in.
std::vector<SIFTDescriptor> describe(Device& device, const BGRAImage& image, bool orientation, Logging& logging) {
  SIFT::Configuration configuration({image.width, image.height});
  // Has to be set before the SIFT object is built from the configuration on the next line.
  configuration.numberOfOctaves = kOctaves;
  SIFT sift(device, configuration, logging);
  auto texture = image.makeTexture(device);
  const auto keypoints = sift.findKeypoints(*texture);
  const auto perOctave = orientation ? sift.getDescriptors(keypoints) : sift.getDescriptorsNoOrientation(keypoints);
  std::vector<SIFTDescriptor> all;
  for (const auto& octave : perOctave) all.insert(all.end(), octave.begin(), octave.end());
  return all;
}

// Accepts the text only if all of it is one finite number above zero. "0.8" gives 0.8, while "0",
// "-1", "0.8x" and an empty argument give nothing.
std::optional<float> parsePositive(const char* text) {
  char* end = nullptr;
  // strtof does not clear errno on success, so a value left by an earlier call would make a good
  // number look out of range.
  errno = 0;
  const float value = std::strtof(text, &end);
  // In order: no number at all, text left over after it, a value out of float's range such as
  // "1e99", the words "inf" and "nan" that strtof accepts, and zero or below.
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// Checks the arguments first, then the image, and only then makes the device, so that a typing
// mistake or a bad file is reported before any device is set up. Nothing reaches standard output
// until the descriptors are complete.
int detect(const std::vector<std::string>& args, Logging& logging) {
  std::optional<std::string> path;
  bool orientation = true;
  bool openCL = false;
  for (const auto& arg : args) {
    if (arg == "--no-orientation") {
      orientation = false;
    } else if (arg == "--opencl") {
      // Only recorded here; the device is made once the image has turned out usable.
      openCL = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // Anything that starts with a dash counts as an option, even a lone "-", so an image whose
      // name starts with one has to be given as "./-name.png".
      return fail("detect: unknown option " + arg);
    } else if (path) {
      return fail("detect: takes one image, got a second: " + arg);
    } else {
      path = arg;
    }
  }
  if (!path) return fail("detect: missing IMAGE (see --help)");
  std::string error;
  const auto image = loadUsable(*path, error);
  if (!image) return fail(error);
  auto device = makeDevice(openCL, error);
  if (!device) return fail(error);
  const auto descriptors = describe(*device, *image, orientation, logging);
  // The count comes first, so a reader knows how many lines follow; with no descriptors the header
  // "0 descriptors" is the whole output.
  std::printf("%zu descriptors\n", descriptors.size());
  for (const auto& d : descriptors) {
    std::printf("%.2f %.2f %.3f %.4f %d %d", static_cast<double>(d.keypoint.absoluteCoordinate.first),
                static_cast<double>(d.keypoint.absoluteCoordinate.second), static_cast<double>(d.keypoint.sigma),
                static_cast<double>(d.theta), d.keypoint.octave, d.keypoint.scale);
    for (const int f : d.features.components) std::printf(" %d", f);
    std::printf("\n");
  }
  return finishOutput();
}

// Works like detect on two images, with one device serving both. Options and paths may come in any
// order; of the two paths, the first is the source and the second the target.
int match(const std::vector<std::string>& args, Logging& logging) {
  std::vector<std::string> paths;
  std::optional<float> absolute, relative;
  bool indexed = false;
  bool openCL = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A reference to the option's own element: it still names the option after `++i` below has
    // moved on to its value, which the error message relies on.
    const std::string& arg = args[i];
    if (arg == "--indexed") {
      indexed = true;
    } else if (arg == "--opencl") {
      openCL = true;
    } else if (arg == "--absolute" || arg == "--relative") {
      if (i + 1 == args.size()) return fail("match: " + arg + " needs a number");
      // Taking the value here keeps it from being read as an option or a path: "--absolute -1" is
      // refused as not positive, not as an unknown option. When an option is repeated, the last
      // value wins.
      const auto value = parsePositive(args[++i].c_str());
      if (!value) return fail("match: " + arg + " needs a positive number, got '" + args[i] + "'");
      (arg == "--absolute" ? absolute : relative) = value;
    } else if (!arg.empty() && arg[0] == '-') {
      return fail("match: unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return fail("match: needs SOURCE and TARGET images (see --help)");
  // There are no default thresholds; both have to be given.
  if (!absolute || !relative) return fail("match: needs both --absolute A and --relative R");
  std::string error;
  const auto source = loadUsable(paths[0], error);
  if (!source) return fail(error);
  const auto target = loadUsable(paths[1], error);
  if (!target) return fail(error);
  auto device = makeDevice(openCL, error);
  if (!device) return fail(error);
  // Orientation is always on here, as match has no --no-orientation: that word ends as an unknown
  // option.
  const auto sourceDescriptors = describe(*device, *source, true, logging);
  const auto targetDescriptors = describe(*device, *target, true, logging);
  SIFTMatcher matcher(logging);
  const auto correspondences =
      indexed ? matcher.indexedCorrespondences(sourceDescriptors, targetDescriptors, *absolute, *relative)
              : matcher.correspondences(sourceDescriptors, targetDescriptors, *absolute, *relative);
  std::printf("%zu correspondences\n", correspondences.size());
  for (const auto& c : correspondences) {
    std::printf("%.2f %.2f %.2f %.2f %.4f\n", static_cast<double>(c.source.keypoint.absoluteCoordinate.first),
                static_cast<double>(c.source.keypoint.absoluteCoordinate.second),
                static_cast<double>(c.target.keypoint.absoluteCoordinate.first),
                static_cast<double>(c.target.keypoint.absoluteCoordinate.second), static_cast<double>(c.featureDistance));
  }
  // Computed from the descriptors already at hand, so the images are not processed a second time.
  const float score = matcher.matchGeometry(sourceDescriptors, targetDescriptors, *absolute, *relative);
  std::printf("matchGeometry %.4f\n", static_cast<double>(score));
  return finishOutput();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Without arguments the usage is an error message, on standard error with status 2; when asked
  // for, it is the result, on standard output with status 0.
  if (args.empty()) {
    printUsage(stderr);
    return kBadInput;
  }
  // Recognised only as the first argument; after a command, "--help" is refused there as an
  // unknown option.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printUsage(stdout);
    return 0;
  }
  // A copy, because erasing the first element moves the next argument into its place.
  const std::string command = args[0];
  args.erase(args.begin());
  // Progress lines of the library go to standard error, so standard output stays the result.
  bool verbose = false;
  // The assignment runs only for a matching word, so one pass both sets the flag and removes the
  // word: {"a.png", "-v"} becomes {"a.png"} with verbose true. The commands therefore never see it
  // and need not know it.
  std::erase_if(args, [&](const std::string& arg) { return (arg == "--verbose" || arg == "-v") && (verbose = true); });
  // Declared before the logging objects that refer to it, and so destroyed after them.
  ThreadedRuntime runtime;
  QuietSystemLog systemLog;
  Logging logging(runtime);
  auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
  console->useNSLog = true;
  console->format = "$L $M";
  // Without --verbose, warnings and errors of the library still appear.
  console->minLevel = verbose ? Logging::Level::debug : Logging::Level::warning;
  logging.addDestination(console);
  if (command == "detect") return detect(args, logging);
  if (command == "match") return match(args, logging);
  return fail("unknown command '" + command + "' (see --help)");
}
