/*
 * Checks the whole command line first, then decodes the picture, and only then readies the
 * recogniser, so a typing mistake costs no engine start. SeekReading::read runs the passes once;
 * the output is either their lines or, for each asked word, the matches drawn from those same
 * passes. Each failure returns before anything is written to out.
 */
#include "RecognizeTool.h"

#include <cmath>
#include <optional>

#include "PngCodec.h"
#include "SeekReading.h"

namespace quintrel {

namespace {

constexpr const char* kUsage = "usage: quintrel-recognize IMAGE [--level fast|accurate] [--find WORD]...";

// Rounds to the nearest pixel. Positions and sizes are rounded separately, so x plus width can
// miss the rounded right edge by one: 10.4 and 5.4 print as 10 and 5, while the edge at 15.8 would
// be 16.
long pixels(double value) { return std::lround(value); }

}  // namespace

int runRecognizeTool(const std::vector<std::string>& args, TextRecognizer& recognizer,
                     const std::function<std::optional<std::string>()>& start, std::ostream& out, std::ostream& err) {
  std::optional<std::string> input;
  std::optional<RecognitionLevel> level;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--level" || arg == "--find") {
      if (i + 1 >= args.size()) {
        err << "quintrel-recognize: " << arg << " needs a value\n" << kUsage << "\n";
        return 2;
      }
      // Steps past the value, so it is never taken for an option or an image: "--find -x" looks
      // for "-x".
      const std::string& value = args[++i];
      if (arg == "--find") {
        if (value.empty()) {
          err << "quintrel-recognize: --find needs a non-empty word\n";
          return 2;
        }
        words.push_back(value);
      } else if (value == "fast") {
        level = RecognitionLevel::fast;
      } else if (value == "accurate") {
        level = RecognitionLevel::accurate;
      } else {
        err << "quintrel-recognize: unknown level '" << value << "' (fast or accurate)\n";
        return 2;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      // A lone "-" ends here too, so it does not stand for standard input.
      err << "quintrel-recognize: unknown option '" << arg << "'\n" << kUsage << "\n";
      return 2;
    } else if (input) {
      err << "quintrel-recognize: more than one image given ('" << *input << "', '" << arg << "')\n";
      return 2;
    } else {
      input = arg;
    }
  }
  if (!input) {
    err << kUsage << "\n";
    return 2;
  }

  auto picture = PngCodec::read(*input);
  if (auto* reason = std::get_if<std::string>(&picture)) {
    err << "quintrel-recognize: " << *reason << "\n";
    return 2;
  }
  // Refers into picture, which must live until the reading is done.
  const BgraImage& image = std::get<BgraImage>(picture);
  if (const std::optional<std::string> failure = start()) {
    err << "quintrel-recognize: " << *failure << "\n";
    return 1;
  }

  const std::vector<SeekReading::Pass> passes = SeekReading::read(recognizer, image, level);
  const Size size{static_cast<double>(image.width()), static_cast<double>(image.height())};
  if (words.empty()) {
    // Passes come in the order they finished; looping over the filters first keeps the printed
    // order the same from run to run.
    for (CaptureFilterType filter : {CaptureFilterType::basic, CaptureFilterType::blueOnBlack}) {
      for (const SeekReading::Pass& pass : passes) {
        if (pass.result.filter != filter) continue;
        out << "# " << toString(filter) << "\n";
        for (const TextObservation& observation : pass.result.observations) {
          if (!observation.topCandidate) continue;
          const std::string& text = observation.topCandidate->string();
          const std::optional<Rect> box = observation.topCandidate->boundingBox(0, text.size());
          if (!box) continue;
          // Boxes are fractions of the picture, measured from the bottom left, so the top edge is
          // 1 - maxY: with maxY 0.9 in a picture 1000 pixels high, y is printed as 100.
          out << pixels(box->x() * size.width) << " " << pixels((1 - box->maxY()) * size.height) << " "
              << pixels(box->width() * size.width) << " " << pixels(box->height() * size.height) << " " << text
              << "\n";
        }
      }
    }
    return 0;
  }
  for (const std::string& word : words) {
    for (const TextMatch& match : SeekReading::matches(passes, word, size)) {
      out << word << " " << pixels(match.rect.x()) << " " << pixels(match.rect.y()) << " "
          << pixels(match.rect.width()) << " " << pixels(match.rect.height()) << "\n";
    }
  }
  return 0;
}

}  // namespace quintrel
