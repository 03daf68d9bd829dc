#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ports/TextRecognizer.h"

namespace quintrel {

// A recogniser that "reads" scripted lines. Each line's characters (UTF-8 code points) share
// its normalised rectangle evenly, left to right, so the box of a range is the matching
// slice of the line. Records every request. Thread-safe.
class SimTextRecognizer : public TextRecognizer {
 public:
  struct Line {
    std::string text;
    Rect box;  // normalised, origin bottom-left
  };

  explicit SimTextRecognizer(bool automaticLanguageDetection = true)
      : automaticLanguageDetection_(automaticLanguageDetection) {}

  void setLines(std::vector<Line> lines);
  // Performing fails with this description until cleared.
  void setError(std::optional<std::string> error);
  // Performing delivers no results at all.
  void setNoResults(bool none);

  struct Performed {
    int imageWidth;
    int imageHeight;
    RecognitionRequest request;
  };
  std::vector<Performed> performed() const;

  RecognitionOutcome perform(const BgraImage& image, const RecognitionRequest& request) override;
  bool supportsAutomaticLanguageDetection() const override { return automaticLanguageDetection_; }

  // A stand-alone reading, for tests of code that takes observations.
  static TextObservation observation(std::string text, Rect box);

 private:
  const bool automaticLanguageDetection_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  std::optional<std::string> error_;
  bool noResults_ = false;
  std::vector<Performed> performed_;
};

}  // namespace quintrel
