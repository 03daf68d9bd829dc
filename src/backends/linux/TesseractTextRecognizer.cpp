#include "backends/linux/TesseractTextRecognizer.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>

#include "seek/CaptureFiltering.h"

namespace quintrel {

namespace {

// Matches the UTF-8 bytes of the form 10xxxxxx, where no character starts: in é (0xC3 0xA9) the
// second byte gives 0xA9 & 0xC0 = 0x80.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// One character's place: the bytes it spans in the line's string and its box, normalised.
struct Glyph {
  std::size_t begin;
  std::size_t end;
  Rect box;
};

Rect united(const Rect& a, const Rect& b) {
  const double left = std::min(a.minX(), b.minX());
  const double bottom = std::min(a.minY(), b.minY());
  return Rect(left, bottom, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - bottom);
}

class RecognizedLine : public RecognizedText {
 public:
  const std::string& string() const override { return text_; }

  // Unites the boxes of the glyphs that overlap the half-open byte range. A range that is empty,
  // runs past the text or cuts a UTF-8 character gives none: in "aé", 0 to 1 and 1 to 3 work, 1 to
  // 2 does not. Spaces have no glyph, so a range over a space alone gives none too.
  std::optional<Rect> boundingBox(std::size_t begin, std::size_t end) const override {
    if (begin >= end || end > text_.size()) return std::nullopt;
    if (isContinuationByte(text_[begin]) || (end < text_.size() && isContinuationByte(text_[end]))) {
      return std::nullopt;
    }
    std::optional<Rect> box;
    for (const Glyph& glyph : glyphs_) {
      if (glyph.end <= begin || glyph.begin >= end) continue;
      box = box ? united(*box, glyph.box) : glyph.box;
    }
    return box;
  }

  void addSpace() { text_ += ' '; }
  void addGlyph(const std::string& text, Rect box) {
    // The range is taken before the text is appended, while size() is still the offset where the
    // glyph will start.
    glyphs_.push_back(Glyph{text_.size(), text_.size() + text.size(), box});
    text_ += text;
  }
  bool empty() const { return glyphs_.empty(); }

 private:
  std::string text_;
  std::vector<Glyph> glyphs_;
};

// The picture as the engine reads it: luma grey, enlarged by a whole factor (bilinear).
std::vector<std::uint8_t> greyPicture(const BgraImage& image, int scale) {
  const int w = image.width();
  const int h = image.height();
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) grey[static_cast<std::size_t>(y) * w + x] = CaptureFiltering::luma(image.at(x, y));
  }
  if (scale == 1) return grey;
  const int sw = w * scale;
  const int sh = h * scale;
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
  for (int y = 0; y < sh; ++y) {
    // Sample centres of the output pixels in source coordinates, clamped at the borders.
    const double sy = std::clamp((y + 0.5) / scale - 0.5, 0.0, static_cast<double>(h - 1));
    // With scale 2, output rows 0 to 3 of a tall enough picture sample source rows 0, 0.25, 0.75
    // and 1.25, the first clamped up from -0.25. On the last source row y1 equals y0, so the blend
    // does not read past the picture.
    const int y0 = static_cast<int>(sy);
    const int y1 = std::min(y0 + 1, h - 1);
    const double fy = sy - y0;
    for (int x = 0; x < sw; ++x) {
      const double sx = std::clamp((x + 0.5) / scale - 0.5, 0.0, static_cast<double>(w - 1));
      const int x0 = static_cast<int>(sx);
      const int x1 = std::min(x0 + 1, w - 1);
      const double fx = sx - x0;
      auto at = [&](int px, int py) { return static_cast<double>(grey[static_cast<std::size_t>(py) * w + px]); };
      const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
      const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
      // The weights add up to 1, so the blend stays within 0 to 255. Adding 0.5 makes the
      // truncating cast round to nearest: 12.5 becomes 13.
      scaled[static_cast<std::size_t>(y) * sw + x] = static_cast<std::uint8_t>(top * (1 - fy) + bottom * fy + 0.5);
    }
  }
  return scaled;
}

// Reads the engine's result: one line per text line, words joined by single spaces.
std::vector<TextObservation> readLines(tesseract::TessBaseAPI& engine, int width, int height) {
  std::vector<TextObservation> observations;
  std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
  if (!it) return observations;
  std::shared_ptr<RecognizedLine> line;
  auto finishLine = [&] {
    if (line && !line->empty()) observations.push_back(TextObservation{line});
    line.reset();
  };
  const double w = width;
  const double h = height;
  do {
    // In a do-while, continue still evaluates the condition, so the iterator moves on to the next
    // symbol.
    if (it->Empty(tesseract::RIL_SYMBOL)) continue;
    // The line test comes before the word test because the first symbol of a line also begins a
    // word, and would otherwise put a space in front of it.
    if (!line || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
      finishLine();
      line = std::make_shared<RecognizedLine>();
    } else if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
      line->addSpace();
    }
    std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!symbol || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom)) continue;
    // The engine counts pixels from the top, the boxes from the bottom: in a picture 200 high, a
    // symbol from 20 to 40 gets y = (200 - 40) / 200 = 0.8 and height 0.1. Dividing by the
    // enlarged size cancels the scale.
    line->addGlyph(symbol.get(), Rect(left / w, (h - bottom) / h, (right - left) / w, (bottom - top) / h));
  } while (it->Next(tesseract::RIL_SYMBOL));
  finishLine();
  return observations;
}

}  // namespace

TesseractTextRecognizer::TesseractTextRecognizer(std::filesystem::path dataDirectory)
    : dataDirectory_(std::move(dataDirectory)) {
  // The image library under the engine prints diagnostics of its own for boxes the engine
  // clips in short strips ("Error in boxClipToRectangle: box outside rectangle"): not the
  // user's business. Failures still come back from the engine as errors.
  setMsgSeverity(L_SEVERITY_NONE);
}

// Defined here because destroying the pool needs the complete TessBaseAPI type, which the header
// only declares.
TesseractTextRecognizer::~TesseractTextRecognizer() = default;

int TesseractTextRecognizer::upscaleFor(RecognitionLevel level) {
  return level == RecognitionLevel::accurate ? 2 : 1;
}

std::optional<TesseractTextRecognizer::Engine> TesseractTextRecognizer::takeEngine(std::string& error) {
  {
    // The lock covers the look into the pool only. Loading a model happens after it is released,
    // so other calls can still take or return engines meanwhile.
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      Engine engine = std::move(idle_.back());
      idle_.pop_back();
      return engine;
    }
  }
  Engine engine = std::make_unique<tesseract::TessBaseAPI>();
  const std::string directory = dataDirectory_.string();
  if (engine->Init(directory.empty() ? nullptr : directory.c_str(), "eng", tesseract::OEM_LSTM_ONLY) != 0) {
    error = "cannot load the English recognition model (eng.traineddata" +
            (directory.empty() ? std::string(", package tesseract-ocr-eng") : " in " + directory) + ")";
    return std::nullopt;
  }
  // Screens are not pages: text sits anywhere, in short runs.
  engine->SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
  // A screen's pixels are not a scan's: the model's own guess from the glyph sizes is fine, but
  // without a resolution the engine warns on every call.
  engine->SetVariable("user_defined_dpi", "96");
  // The engine's diagnostics ("guessing pitch ...") are not the user's business.
  engine->SetVariable("debug_file", "/dev/null");
  return engine;
}

void TesseractTextRecognizer::giveBack(Engine engine) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(engine));
}

std::optional<std::string> TesseractTextRecognizer::warmUp(std::size_t count) {
  // New engines are held here until the loop ends; put back at once, they would be handed out
  // again by the next takeEngine. With count 2 and one idle engine, the first round takes that
  // one, the second starts another, and both are then given back.
  std::vector<Engine> started;
  std::string error;
  while (true) {
    {
      std::lock_guard lock(mutex_);
      if (idle_.size() + started.size() >= count) break;
    }
    std::optional<Engine> engine = takeEngine(error);
    if (!engine) break;
    started.push_back(std::move(*engine));
  }
  // Runs after a failed start as well, so the engines that did load stay usable.
  for (Engine& engine : started) giveBack(std::move(engine));
  if (!error.empty()) return error;
  return std::nullopt;
}

RecognitionOutcome TesseractTextRecognizer::perform(const BgraImage& image, const RecognitionRequest& request) {
  // A picture without pixels is a success with no lines, not an error.
  if (image.empty()) return RecognitionOutcome{std::nullopt, std::vector<TextObservation>{}};
  // No nested OpenMP teams inside a worker: one active level is the caller's own thread.
  omp_set_max_active_levels(0);
  // OpenMP keeps the thread count per calling thread, so it is set on each call and not once at
  // the start.
  omp_set_num_threads(1);

  std::string error;
  std::optional<Engine> engine = takeEngine(error);
  if (!engine) return RecognitionOutcome{error, std::nullopt};

  const int scale = upscaleFor(request.level);
  const std::vector<std::uint8_t> grey = greyPicture(image, scale);
  const int width = image.width() * scale;
  const int height = image.height() * scale;
  (*engine)->SetImage(grey.data(), width, height, 1, width);
  // The outcome carries either an error or observations; an engine that failed on one picture
  // still returns to the pool.
  RecognitionOutcome outcome;
  if ((*engine)->Recognize(nullptr) != 0) {
    outcome.error = "the recogniser failed on a " + std::to_string(image.width()) + "x" +
                    std::to_string(image.height()) + " picture";
  } else {
    // Must come before Clear, which discards the results that the iterator walks through.
    outcome.observations = readLines(**engine, width, height);
  }
  (*engine)->Clear();
  giveBack(std::move(*engine));
  return outcome;
}

}  // namespace quintrel
