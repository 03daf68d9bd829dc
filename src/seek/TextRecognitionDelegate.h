#pragma once

#include "seek/RecognitionResult.h"

namespace quintrel {

// Receives every finished recognition pass, on the thread that ran it.
class TextRecognitionDelegate {
 public:
  virtual ~TextRecognitionDelegate() = default;
  virtual void textRecognized(const RecognitionResult& result) = 0;
};

}  // namespace quintrel
