#pragma once

#include <atomic>

#include "base/Runtime.h"
#include "logging/Logging.h"
#include "ports/TextRecognizer.h"
#include "seek/CaptureFiltering.h"
#include "seek/ScreenShot.h"
#include "seek/TextRecognitionDelegate.h"

namespace quintrel {

// Reads the text in screen shots: each shot is recognised twice, once through the basic
// filter (dark on light) on the calling thread and once through blueOnBlack (light on dark)
// on the global queue, and every pass that succeeds goes to the delegate on its own thread.
class TextRecognition {
 public:
  TextRecognition(Runtime& runtime, TextRecognizer& recognizer, Logging& log);

  // Set once, before any recognition starts.
  void setTextRecognitionDelegate(TextRecognitionDelegate* delegate) { delegate_.store(delegate); }
  TextRecognitionDelegate* textRecognitionDelegate() const { return delegate_.load(); }
  const CaptureFiltering& filtering() const { return filtering_; }

  // Safe to call from several threads at once.
  void recognize(const ScreenShot& shot);
  // One pass over one shot with one filter.
  void parse(const ScreenShot& shot, CaptureFilterType filter);

 private:
  Runtime& runtime_;
  TextRecognizer& recognizer_;
  Logging& log_;
  CaptureFiltering filtering_;
  std::atomic<TextRecognitionDelegate*> delegate_{nullptr};
};

}  // namespace quintrel
