#include "seek/TextRecognition.h"

#include <array>
#include <cstring>

#include "seek/PixelHash.h"

namespace quintrel {

namespace {

// The first one is also the filter a grey strip is read through.
constexpr CaptureFilterType kPasses[] = {CaptureFilterType::basic, CaptureFilterType::blueOnBlack};

// A line read in a strip, with its boxes normalised to the whole picture instead of the strip.
class StripText : public RecognizedText {
 public:
  StripText(std::shared_ptr<const RecognizedText> inner, const Rect& strip, int width, int height)
      : inner_(std::move(inner)), strip_(strip), width_(width), height_(height) {}

  const std::string& string() const override { return inner_->string(); }

  std::optional<Rect> boundingBox(std::size_t begin, std::size_t end) const override {
    const auto box = inner_->boundingBox(begin, end);
    if (!box) return std::nullopt;
    // Both boxes have their origin at the bottom-left; the strip's bottom edge lies
    // height - strip.maxY above the picture's.
    const double w = width_;
    const double h = height_;
    // In a picture 2000 high, a strip from row 1000 to 1500 has its bottom edge 500 above the
    // picture's. A box at 0.2 with height 0.1 then lands at (500 + 0.2 * 500) / 2000 = 0.3, with
    // height 0.1 * 500 / 2000 = 0.025.
    return Rect((strip_.minX() + box->minX() * strip_.width()) / w,
                (h - strip_.maxY() + box->minY() * strip_.height()) / h, box->width() * strip_.width() / w,
                box->height() * strip_.height() / h);
  }

 private:
  std::shared_ptr<const RecognizedText> inner_;
  Rect strip_;
  int width_;
  int height_;
};

// The part must be whole pixels inside the picture. Rows are copied one at a time because in the
// picture the next row of the part lies a full picture width further on.
BgraImage cut(const BgraImage& picture, const Rect& part) {
  const int left = static_cast<int>(part.minX());
  const int top = static_cast<int>(part.minY());
  BgraImage piece(static_cast<int>(part.width()), static_cast<int>(part.height()));
  const std::size_t rowBytes = static_cast<std::size_t>(piece.width()) * sizeof(Bgra);
  for (int y = 0; y < piece.height(); ++y) {
    std::memcpy(piece.data() + static_cast<std::size_t>(y) * rowBytes,
                &picture.at(left, top + y), rowBytes);
  }
  return piece;
}

// Whether every pixel of the part is grey. The two filters then differ only by a contrast
// curve, which does not change what can be read, so one reading serves both.
bool grey(const BgraImage& picture, const Rect& part) {
  for (int y = static_cast<int>(part.minY()); y < static_cast<int>(part.maxY()); ++y) {
    for (int x = static_cast<int>(part.minX()); x < static_cast<int>(part.maxX()); ++x) {
      const Bgra& p = picture.at(x, y);
      if (p.r != p.g || p.g != p.b) return false;
    }
  }
  return true;
}

}  // namespace

// One reading of one strip through one filter, standing for the passes in `keys` (both when
// the strip is grey).
struct TextRecognition::Job {
  // Holds a share of the picture, which keeps the pixels alive until the strip's last task is
  // done.
  ScreenShot shot;
  RecognitionTile tile;
  std::size_t tiles = 1;
  std::uint64_t capture = 0;
  CaptureFilterType filter = CaptureFilterType::basic;
  std::vector<RecognitionCache::Key> keys;
};

TextRecognition::TextRecognition(Runtime& runtime, TextRecognizer& recognizer, Logging& log)
    : runtime_(runtime),
      recognizer_(recognizer),
      log_(log),
      cacheQueue_(runtime.makeSerialQueue("seek.recognitionCache")) {}

TextRecognition::~TextRecognition() { cacheQueue_.reset(); }

void TextRecognition::recognize(const ScreenShot& shot) {
  if (!shot.image || shot.image->empty()) return;
  const BgraImage& picture = *shot.image;
  const std::vector<RecognitionTile> tiles =
      TilePlan::make(picture, shot.focus, shot.pointer, static_cast<int>(runtime_.globalQueueWidth()));
  const std::uint64_t capture = ++captures_;

  std::vector<std::shared_ptr<const Job>> jobs;
  for (const RecognitionTile& tile : tiles) {
    const std::uint64_t pixels = pixelHash(picture, tile.read);
    const auto whole = [](const Rect& r) {
      return std::array<int, 4>{static_cast<int>(r.minX()), static_cast<int>(r.minY()), static_cast<int>(r.width()),
                                static_cast<int>(r.height())};
    };
    const auto read = whole(tile.read);
    const auto owned = whole(tile.owned);
    auto key = [&](CaptureFilterType filter) {
      return RecognitionCache::Key{pixels, filter,
                                   {picture.width(), picture.height(), read[0], read[1], read[2], read[3], owned[0],
                                    owned[1], owned[2], owned[3]}};
    };
    if (grey(picture, tile.read)) {
      jobs.push_back(std::make_shared<const Job>(
          Job{shot, tile, tiles.size(), capture, kPasses[0], {key(kPasses[0]), key(kPasses[1])}}));
    } else {
      for (CaptureFilterType filter : kPasses) {
        jobs.push_back(std::make_shared<const Job>(Job{shot, tile, tiles.size(), capture, filter, {key(filter)}}));
      }
    }
  }
  // The cache answers what it can; the rest is read on the global queue, in plan order.
  cacheQueue_->async([this, jobs = std::move(jobs)] {
    for (const auto& job : jobs) {
      std::vector<const std::vector<TextObservation>*> known;
      for (const auto& key : job->keys) {
        if (const auto* lines = cache_.find(key)) known.push_back(lines);
      }
      if (known.size() == job->keys.size()) {
        for (std::size_t i = 0; i < known.size(); ++i) deliver(*job, job->keys[i].filter, *known[i]);
      } else {
        runtime_.globalQueue().async([this, job] { run(job); });
      }
    }
  });
}

void TextRecognition::run(const std::shared_ptr<const Job>& job) {
  const BgraImage& picture = *job->shot.image;
  const RecognitionTile& tile = job->tile;
  // A lone strip covers the whole picture: nothing needs cutting out, its boxes already fit and no
  // neighbour shares its lines.
  const bool whole = job->tiles == 1;
  auto lines = whole ? parse(picture, job->filter) : parse(cut(picture, tile.read), job->filter);
  // A failed pass is neither stored nor delivered, so the same pixels are tried again next time.
  if (!lines) return;
  std::vector<TextObservation> observations;
  if (whole) {
    observations = std::move(*lines);
  } else {
    // Keep the lines this strip owns; the margins' lines belong to the neighbours.
    for (const TextObservation& line : *lines) {
      if (!line.topCandidate) continue;
      // The wrapper is what gets stored and delivered, so later box queries on part of the line
      // also come out relative to the picture.
      auto text = std::make_shared<const StripText>(line.topCandidate, tile.read, picture.width(), picture.height());
      const auto box = text->boundingBox(0, text->string().size());
      if (!box) continue;
      // Flips to a top-left origin in pixels, as the plan uses: a box at 0.3 with height 0.025 in
      // 2000 rows starts at (1 - 0.325) * 2000 = 1350.
      const Rect pixels(box->minX() * picture.width(), (1.0 - box->maxY()) * picture.height(),
                        box->width() * picture.width(), box->height() * picture.height());
      // The box's centre decides, so a line that two overlapping strips both read is kept by the
      // one whose owned rows hold that centre.
      if (TilePlan::owns(tile, pixels)) observations.push_back(TextObservation{std::move(text)});
    }
  }
  // Takes a copy, as the lines are delivered below. An empty list is stored too, which spares a
  // strip without text another reading.
  cacheQueue_->async([this, job, observations] {
    for (const auto& key : job->keys) cache_.store(key, observations);
  });
  // A grey strip reports twice, once under each filter, so a receiver counting passes sees the
  // same number as for a coloured one.
  for (const auto& key : job->keys) deliver(*job, key.filter, observations);
}

void TextRecognition::deliver(const Job& job, CaptureFilterType filter, std::vector<TextObservation> observations) {
  RecognitionResult result{job.shot.screen, std::move(observations), job.shot.rect, filter,
                           job.capture,     job.tile.index,          job.tiles};
  // Loaded once, so the null check and the call use the same pointer; without a delegate the
  // result is dropped.
  if (TextRecognitionDelegate* delegate = delegate_.load()) delegate->textRecognized(result);
}

void TextRecognition::parse(const ScreenShot& shot, CaptureFilterType filter) {
  if (!shot.image) return;
  auto lines = parse(*shot.image, filter);
  if (!lines) return;
  // Counts as a capture of its own, so two calls for the same shot with different filters get
  // different numbers.
  RecognitionResult result{shot.screen, std::move(*lines), shot.rect, filter, ++captures_, 0, 1};
  if (TextRecognitionDelegate* delegate = delegate_.load()) delegate->textRecognized(result);
}

std::optional<std::vector<TextObservation>> TextRecognition::parse(const BgraImage& picture, CaptureFilterType filter) {
  auto filtered = filtering_.filter(filter, picture);
  if (!filtered) return std::nullopt;

  RecognitionRequest request;
  // Speed over accuracy: recognition runs while the user waits to type.
  request.level = RecognitionLevel::fast;
  request.automaticallyDetectsLanguage = recognizer_.supportsAutomaticLanguageDetection();
  RecognitionOutcome outcome = recognizer_.perform(*filtered, request);
  // Returning none, not an empty list, lets callers tell a failed pass from a picture without
  // text.
  if (outcome.error) {
    log_.info("Unable to perform the requests: " + *outcome.error + ".");
    return std::nullopt;
  }
  return std::move(outcome.observations);
}

}  // namespace quintrel
