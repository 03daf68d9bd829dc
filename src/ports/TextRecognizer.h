#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Geometry.h"
#include "seek/BgraImage.h"

namespace quintrel {

// The best reading of one recognised line.
class RecognizedText {
 public:
  virtual ~RecognizedText() = default;
  // UTF-8.
  virtual const std::string& string() const = 0;
  // The rectangle of the bytes [begin, end) of string(), normalised to the recognised image
  // (0...1, origin bottom-left); absent when it cannot be computed.
  virtual std::optional<Rect> boundingBox(std::size_t begin, std::size_t end) const = 0;
};

// One recognised line; without a candidate when the recogniser had no reading for it.
struct TextObservation {
  std::shared_ptr<const RecognizedText> topCandidate;
};

enum class RecognitionLevel { accurate = 0, fast = 1 };

struct RecognitionRequest {
  RecognitionLevel level = RecognitionLevel::accurate;
  bool automaticallyDetectsLanguage = false;
};

// What performing a request gave: an error text, or the observations in the recogniser's
// order (absent when it delivered no results at all).
struct RecognitionOutcome {
  std::optional<std::string> error;
  std::optional<std::vector<TextObservation>> observations;
};

// The system's text recogniser. May be called from several threads at once.
class TextRecognizer {
 public:
  virtual ~TextRecognizer() = default;
  virtual RecognitionOutcome perform(const BgraImage& image, const RecognitionRequest& request) = 0;
  // Whether the recogniser can pick the language by itself.
  virtual bool supportsAutomaticLanguageDetection() const = 0;
};

}  // namespace quintrel
