#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/Runtime.h"
#include "logging/Logging.h"
#include "ports/TextRecognizer.h"
#include "seek/CaptureFiltering.h"
#include "seek/RecognitionCache.h"
#include "seek/ScreenShot.h"
#include "seek/TextRecognitionDelegate.h"
#include "seek/TilePlan.h"

namespace quintrel {

// Reads the text in screen shots, twice: through the basic filter (dark on light) and through
// blueOnBlack (light on dark); a grey part of a picture reads the same through both, and is
// read once for both. A large picture is read in strips (TilePlan), the front window
// and the strips nearest the pointer first, each strip and filter as its own task on the
// global queue, and every finished strip goes to the delegate at once, on the thread that read
// it, so matches appear while the rest is still being read. A strip whose pixels are the same
// as when it was last read is answered from the cache without reading it again.
class TextRecognition {
 public:
  TextRecognition(Runtime& runtime, TextRecognizer& recognizer, Logging& log);
  ~TextRecognition();

  // Set once, before any recognition starts.
  void setTextRecognitionDelegate(TextRecognitionDelegate* delegate) { delegate_.store(delegate); }
  TextRecognitionDelegate* textRecognitionDelegate() const { return delegate_.load(); }
  const CaptureFiltering& filtering() const { return filtering_; }

  // Safe to call from several threads at once.
  void recognize(const ScreenShot& shot);
  // One pass over the whole of one shot with one filter, on the calling thread.
  void parse(const ScreenShot& shot, CaptureFilterType filter);

 private:
  struct Job;
  void run(const std::shared_ptr<const Job>& job);
  // The lines of one picture through one filter, or none when the pass failed (logged) or
  // gave nothing.
  std::optional<std::vector<TextObservation>> parse(const BgraImage& picture, CaptureFilterType filter);
  void deliver(const Job& job, CaptureFilterType filter, std::vector<TextObservation> observations);

  Runtime& runtime_;
  TextRecognizer& recognizer_;
  Logging& log_;
  CaptureFiltering filtering_;
  std::atomic<TextRecognitionDelegate*> delegate_{nullptr};
  std::atomic<std::uint64_t> captures_{0};
  // Confined to cacheQueue_.
  RecognitionCache cache_;
  // Last, so it finishes its work while everything it uses is still there.
  std::unique_ptr<Scheduler> cacheQueue_;
};

}  // namespace quintrel
