#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "ports/TextRecognizer.h"
#include "seek/RecognitionResult.h"
#include "seek/TextMatch.h"

namespace quintrel {

// Reads one picture the way seek reads a screen, through seek's own code: the two recognition
// passes of TextRecognition (basic and blueOnBlack, at once on two threads, as seek runs
// them), and the matches as seek offers them (one per line and pass, the passes merged without
// overlaps, top to bottom). The recognition tests, the seek benchmark and quintrel-recognize
// all go through here, so they see what seek sees.
class SeekReading {
 public:
  using Clock = std::chrono::steady_clock;
  // A finished pass and when it finished.
  struct Pass {
    RecognitionResult result;
    Clock::time_point finished;
  };

  // The passes in the order they finished; a pass whose recognition failed is missing. Seek
  // asks for the fast level; `level` asks for another one instead.
  static std::vector<Pass> read(TextRecognizer& recognizer, const BgraImage& picture,
                                std::optional<RecognitionLevel> level = std::nullopt);

  // Seek's matches for `query` in the passes, in the picture's pixels with the origin at the
  // top left (seek's own are bottom-left).
  static std::vector<TextMatch> matches(const std::vector<Pass>& passes, const std::string& query, Size picture);
};

}  // namespace quintrel
