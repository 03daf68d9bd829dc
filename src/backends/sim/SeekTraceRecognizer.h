#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ports/TextRecognizer.h"
#include "seek/BgraImage.h"
#include "seek/CaptureFilterType.h"

namespace quintrel {

// A recogniser for seek traces that reads scripted lines per display and per recognition
// pass. It tells them apart by the picture: every display shows a flat colour of its own
// (pictureFor), whose darkest channel survives the basic filter and whose brightest channel
// survives blueOnBlack, so the first pixel of what it is given names both. A display and
// pass without lines delivers no results at all. Thread-safe.
class SeekTraceRecognizer : public TextRecognizer {
 public:
  struct Line {
    std::string text;
    Rect box;  // normalised, origin bottom-left
  };
  // Up to kMaxDisplays displays, numbered from 0.
  static constexpr int kMaxDisplays = 8;
  static BgraImage pictureFor(int display, int width, int height);

  void setLines(int display, CaptureFilterType pass, std::vector<Line> lines);
  void addLine(int display, CaptureFilterType pass, Line line);
  RecognitionOutcome perform(const BgraImage& image, const RecognitionRequest& request) override;
  bool supportsAutomaticLanguageDetection() const override { return true; }

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<int, CaptureFilterType>, std::vector<Line>> lines_;
};

}  // namespace quintrel
