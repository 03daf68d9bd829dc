#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ports/TextRecognizer.h"

namespace tesseract {
class TessBaseAPI;
}

namespace quintrel {

// Text recognition through Tesseract 5 with its English LSTM model.
//
// Each recognised text line is one observation whose string is the line's words joined by
// single spaces, with a box per character from the engine's symbol boxes.
//
// Engines are expensive to start (the model loads in about 0.1 s) and not safe to share, so
// the recogniser keeps a pool: a call takes an idle engine, or starts one when every engine
// is busy, and gives it back when done. With seek's two recognition passes in flight there
// are two warm engines, one per worker thread, each started once. Tesseract's own OpenMP
// threads are switched off inside a call: the workers already keep both cores busy, and the
// nested teams only thrash.
//
// The levels (measured on the checked-in screenshots, see bench/seek):
//   fast      the picture as captured
//   accurate  the picture enlarged twice first, which separates small screen glyphs
class TesseractTextRecognizer : public TextRecognizer {
 public:
  // dataDirectory holds eng.traineddata; empty for Tesseract's own default (TESSDATA_PREFIX,
  // else the packaged model).
  explicit TesseractTextRecognizer(std::filesystem::path dataDirectory = {});
  ~TesseractTextRecognizer() override;
  TesseractTextRecognizer(const TesseractTextRecognizer&) = delete;
  TesseractTextRecognizer& operator=(const TesseractTextRecognizer&) = delete;

  // Starts engines until `count` are idle, so the first recognitions do not wait for the
  // model to load. An error text when the model cannot be loaded.
  std::optional<std::string> warmUp(std::size_t count);

  RecognitionOutcome perform(const BgraImage& image, const RecognitionRequest& request) override;
  // Only English is loaded.
  bool supportsAutomaticLanguageDetection() const override { return false; }

  // How much a level enlarges the picture before recognition.
  static int upscaleFor(RecognitionLevel level);

 private:
  using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

  // An idle engine, or a new one; an error text when the model cannot be loaded.
  std::optional<Engine> takeEngine(std::string& error);
  void giveBack(Engine engine);

  const std::filesystem::path dataDirectory_;
  std::mutex mutex_;
  std::vector<Engine> idle_;
};

}  // namespace quintrel
