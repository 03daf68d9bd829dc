#include <iostream>

#include "RecognizeTool.h"
#include "backends/linux/TesseractTextRecognizer.h"

int main(int argc, char** argv) {
  quintrel::TesseractTextRecognizer recognizer;
  // Seek's two passes run at once: two engines.
  return quintrel::runRecognizeTool(
      std::vector<std::string>(argv + 1, argv + argc), recognizer, [&] { return recognizer.warmUp(2); }, std::cout,
      std::cerr);
}
