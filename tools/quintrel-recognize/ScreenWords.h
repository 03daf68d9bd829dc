#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "SeekReading.h"

namespace quintrel {

// The recall of seek's reading on the checked-in screenshots (tests/data/seek/screens, made by
// scripts/make-seek-screens.py), for the recognition tests and the seek benchmark.

// A word on a checked-in screenshot or one read from it, in the picture's pixels, origin top
// left.
struct ScreenWord {
  std::string text;
  Rect box;
};

// The words a screenshot shows, from its ".words" file ("x y width height word" per line).
std::vector<ScreenWord> wordsShown(const std::filesystem::path& wordsFile);

// Every word seek's passes read: the runs of letters, digits and apostrophes of each line.
std::vector<ScreenWord> wordsRead(const std::vector<SeekReading::Pass>& passes, Size picture);

// The share of the words shown that were read exactly and on the word: the read box's centre
// lies in the shown box (grown by two pixels for antialiasing), and the shown box's centre
// lies between the read box's left and right edges.
double recall(const std::vector<ScreenWord>& shown, const std::vector<ScreenWord>& read,
              std::vector<std::string>* missed = nullptr);

}  // namespace quintrel
