/*
 * Measures how well a picture was read: wordsShown loads the expected words, wordsRead cuts the
 * recognised lines into words, and recall compares the two lists. Both lists use pixels from the
 * top left, which is what makes their boxes comparable.
 */
#include "ScreenWords.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace quintrel {

namespace {

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes beyond ASCII.
bool isWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '\'';
}

}  // namespace

std::vector<ScreenWord> wordsShown(const std::filesystem::path& wordsFile) {
  std::vector<ScreenWord> words;
  std::ifstream in(wordsFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double x = 0, y = 0, w = 0, h = 0;
    std::string text;
    // A line without four numbers and a word is skipped, and text after the first word is ignored.
    if (fields >> x >> y >> w >> h >> text) words.push_back(ScreenWord{text, Rect(x, y, w, h)});
  }
  return words;
}

std::vector<ScreenWord> wordsRead(const std::vector<SeekReading::Pass>& passes, Size picture) {
  std::vector<ScreenWord> words;
  for (const SeekReading::Pass& pass : passes) {
    for (const TextObservation& observation : pass.result.observations) {
      if (!observation.topCandidate) continue;
      const std::string& line = observation.topCandidate->string();
      std::size_t i = 0;
      while (i < line.size()) {
        if (!isWordByte(line[i])) {
          ++i;
          continue;
        }
        // Ranges are half-open byte offsets: "don't stop" gives 0 to 5 and 6 to 10. A word without
        // a box is dropped.
        std::size_t end = i;
        while (end < line.size() && isWordByte(line[end])) ++end;
        if (auto box = observation.topCandidate->boundingBox(i, end)) {
          words.push_back(ScreenWord{line.substr(i, end - i),
                                     Rect(box->x() * picture.width, (1 - box->maxY()) * picture.height,
                                          box->width() * picture.width, box->height() * picture.height)});
        }
        i = end;
      }
    }
  }
  return words;
}

double recall(const std::vector<ScreenWord>& shown, const std::vector<ScreenWord>& read,
              std::vector<std::string>* missed) {
  // With nothing to find, nothing was missed; this also avoids dividing zero by zero.
  if (shown.empty()) return 1.0;
  std::size_t found = 0;
  for (const ScreenWord& word : shown) {
    const Rect grown(word.box.x() - 2, word.box.y() - 2, word.box.width() + 4, word.box.height() + 4);
    // A read word is not used up by a match, so the same word from both passes counts once, and
    // surplus readings do not lower the result.
    const bool onIt = std::any_of(read.begin(), read.end(), [&](const ScreenWord& r) {
      return r.text == word.text && grown.contains(Point{r.box.midX(), r.box.midY()}) &&
             word.box.midX() >= r.box.minX() && word.box.midX() <= r.box.maxX();
    });
    if (onIt) {
      ++found;
    } else if (missed) {
      missed->push_back(word.text);
    }
  }
  return static_cast<double>(found) / static_cast<double>(shown.size());
}

}  // namespace quintrel
