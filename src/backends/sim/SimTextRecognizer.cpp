/*
 * Plays back scripted lines as if they had been read from an image. The setters choose the next
 * outcome, and perform() records the request, then turns that script into a failure, no results or
 * observations. Each observation computes boxes on demand by dividing its line's rectangle among
 * the characters.
 */
#include "backends/sim/SimTextRecognizer.h"

namespace quintrel {

namespace {

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx; counting the others
// counts characters.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t codePoints(const std::string& text, std::size_t begin, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (!isContinuationByte(text[i])) ++count;
  }
  return count;
}

class EvenlySpreadText : public RecognizedText {
 public:
  EvenlySpreadText(std::string text, Rect box) : text_(std::move(text)), box_(box) {}

  const std::string& string() const override { return text_; }

  // The range is in bytes and must start and end on character boundaries; an empty range or one
  // past the end gives none. These checks also keep total above zero. For "aéb" (4 bytes, 3
  // characters) in a box at x 0.1 of width 0.6, bytes 1 to 3 give step 0.2, so x 0.3 and width
  // 0.2.
  std::optional<Rect> boundingBox(std::size_t begin, std::size_t end) const override {
    if (begin >= end || end > text_.size()) return std::nullopt;
    if (isContinuationByte(text_[begin]) || (end < text_.size() && isContinuationByte(text_[end]))) {
      return std::nullopt;
    }
    const double total = static_cast<double>(codePoints(text_, 0, text_.size()));
    const double before = static_cast<double>(codePoints(text_, 0, begin));
    const double inside = static_cast<double>(codePoints(text_, begin, end));
    const double step = box_.width() / total;
    return Rect(box_.minX() + before * step, box_.minY(), inside * step, box_.height());
  }

 private:
  std::string text_;
  Rect box_;
};

}  // namespace

TextObservation SimTextRecognizer::observation(std::string text, Rect box) {
  return TextObservation{std::make_shared<EvenlySpreadText>(std::move(text), box)};
}

void SimTextRecognizer::setLines(std::vector<Line> lines) {
  std::lock_guard lock(mutex_);
  lines_ = std::move(lines);
}

void SimTextRecognizer::setError(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  error_ = std::move(error);
}

void SimTextRecognizer::setNoResults(bool none) {
  std::lock_guard lock(mutex_);
  noResults_ = none;
}

std::vector<SimTextRecognizer::Performed> SimTextRecognizer::performed() const {
  std::lock_guard lock(mutex_);
  return performed_;
}

RecognitionOutcome SimTextRecognizer::perform(const BgraImage& image, const RecognitionRequest& request) {
  std::lock_guard lock(mutex_);
  // Recorded before the outcome is chosen, so failed requests are listed too.
  performed_.push_back(Performed{image.width(), image.height(), request});
  // An error takes precedence over the no-results setting.
  if (error_) return RecognitionOutcome{error_, std::nullopt};
  if (noResults_) return RecognitionOutcome{};
  std::vector<TextObservation> observations;
  for (const Line& line : lines_) observations.push_back(observation(line.text, line.box));
  // With no lines set this is an empty list, which differs from the outcome without results above.
  return RecognitionOutcome{std::nullopt, std::move(observations)};
}

}  // namespace quintrel
