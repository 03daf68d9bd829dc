#include "seek/TextRecognition.h"

namespace quintrel {

TextRecognition::TextRecognition(Runtime& runtime, TextRecognizer& recognizer, Logging& log)
    : runtime_(runtime), recognizer_(recognizer), log_(log) {}

void TextRecognition::recognize(const ScreenShot& shot) {
  parse(shot, CaptureFilterType::basic);
  runtime_.globalQueue().async([this, shot] { parse(shot, CaptureFilterType::blueOnBlack); });
}

void TextRecognition::parse(const ScreenShot& shot, CaptureFilterType filter) {
  if (!shot.image) return;
  auto filtered = filtering_.filter(filter, *shot.image);
  if (!filtered) return;

  RecognitionRequest request;
  // Speed over accuracy: recognition runs while the user waits to type.
  request.level = RecognitionLevel::fast;
  request.automaticallyDetectsLanguage = recognizer_.supportsAutomaticLanguageDetection();
  RecognitionOutcome outcome = recognizer_.perform(*filtered, request);
  if (outcome.error) {
    log_.info("Unable to perform the requests: " + *outcome.error + ".");
    return;
  }
  if (!outcome.observations) return;
  RecognitionResult result{shot.screen, std::move(*outcome.observations), shot.rect, filter};
  if (TextRecognitionDelegate* delegate = delegate_.load()) delegate->textRecognized(result);
}

}  // namespace quintrel
