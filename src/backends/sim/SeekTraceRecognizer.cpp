/*
 * Stands in for text recognition by using a picture's colour as a key into scripted lines.
 * pictureFor() paints a flat colour that encodes the display number; perform() reads one pixel of
 * the filtered picture, works out display and pass from it, and returns the lines stored for that
 * pair. A mutex guards the stored lines.
 */
#include "backends/sim/SeekTraceRecognizer.h"

#include <optional>

#include "seek/CaptureFiltering.h"

namespace quintrel {
namespace {

// Dark channel values whose contrast-curved greys all differ, and bright ones above them.
std::uint8_t darkValue(int display) { return static_cast<std::uint8_t>(40 + 20 * display); }
// For displays 0 to 7 the bright values run from 200 to 207 and the dark ones from 40 to 180, so
// the two ranges don't meet and both fit a byte.
std::uint8_t brightValue(int display) { return static_cast<std::uint8_t>(200 + display); }

// One scripted line posing as recognised text; it keeps its own copy of the text and box.
class ScriptedLine : public RecognizedText {
 public:
  ScriptedLine(std::string text, Rect box) : text_(std::move(text)), box_(box) {}
  const std::string& string() const override { return text_; }
  // Each character takes an equal slice of the line's box.
  std::optional<Rect> boundingBox(std::size_t begin, std::size_t end) const override {
    if (begin > end || end > text_.size() || text_.empty()) return std::nullopt;
    // For "abcd" in a box at x 0.2 and 0.4 wide, a slice is 0.1, so characters 1 up to but not
    // including 3 start at x 0.3 and span 0.2.
    const double slice = box_.width() / static_cast<double>(text_.size());
    return Rect(box_.x() + slice * static_cast<double>(begin), box_.y(),
                slice * static_cast<double>(end - begin), box_.height());
  }

 private:
  std::string text_;
  Rect box_;
};

}  // namespace

BgraImage SeekTraceRecognizer::pictureFor(int display, int width, int height) {
  return BgraImage(width, height, Bgra{darkValue(display), darkValue(display), brightValue(display), 255});
}

void SeekTraceRecognizer::setLines(int display, CaptureFilterType pass, std::vector<Line> lines) {
  std::lock_guard lock(mutex_);
  // Replaces earlier lines. An empty list still creates the entry, so perform() then reports a
  // pass that ran and found nothing.
  lines_[{display, pass}] = std::move(lines);
}

void SeekTraceRecognizer::addLine(int display, CaptureFilterType pass, Line line) {
  std::lock_guard lock(mutex_);
  lines_[{display, pass}].push_back(std::move(line));
}

RecognitionOutcome SeekTraceRecognizer::perform(const BgraImage& image, const RecognitionRequest&) {
  if (image.empty()) return RecognitionOutcome{};
  // The pictures are flat, so one pixel is enough. A value of 202 means display 2 seen through
  // blueOnBlack.
  const std::uint8_t grey = image.at(0, 0).r;
  std::optional<std::pair<int, CaptureFilterType>> key;
  for (int display = 0; display < kMaxDisplays && !key; ++display) {
    if (grey == brightValue(display)) key = {display, CaptureFilterType::blueOnBlack};
    if (grey == CaptureFiltering::noirCurve(darkValue(display))) key = {display, CaptureFilterType::basic};
  }
  // A pass without scripted lines delivers no results at all, as a failed pass would.
  RecognitionOutcome outcome;
  if (!key) return outcome;
  std::lock_guard lock(mutex_);
  const auto found = lines_.find(*key);
  if (found == lines_.end()) return outcome;
  // Makes the result list present even if no lines follow, unlike the returns above.
  outcome.observations.emplace();
  for (const Line& line : found->second) {
    outcome.observations->push_back(TextObservation{std::make_shared<ScriptedLine>(line.text, line.box)});
  }
  return outcome;
}

}  // namespace quintrel
