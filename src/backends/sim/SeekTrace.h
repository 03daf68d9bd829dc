#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sim/SeekTraceWorld.h"
#include "keyboard/EventFlags.h"
#include "keyboard/KeyCode.h"
#include "seek/CaptureFilterType.h"

namespace quintrel {

// The seek commands of a replay trace: screens and what the recogniser reads on them, the
// front window and its accessibility text, the shortcut, typing and keys in the entry bar,
// held modifiers, scrolling and moving the bar. Runs them on a SeekTraceWorld and records what
// seek shows and does (see kTraceFormat).
class SeekTrace {
 public:
  static const char* const kTraceFormat;

  struct Command {
    enum class Kind { screen, text, window, element, shortcut, type, press, hold, scroll, drag };
    Kind kind = Kind::screen;
    std::vector<double> numbers;  // screen, text, window: x y w h; scroll: dx dy; drag: x y
    bool main = false;            // screen
    int display = 0;              // text: from 1
    std::optional<CaptureFilterType> pass;  // text: none for both
    std::string text;             // text, type, element, shortcut
    VirtualKeyCode key = 0;       // press
    std::string characters;       // press
    EventFlags flags = 0;         // press, hold
  };

  // Whether a verb is a seek command.
  static bool handles(const std::string& verb);
  // Whether a command only sets the scene up and may come before start-up.
  static bool isSetup(const Command& command);
  // Parses one line, given as words and as the text after its verb; answers what is wrong,
  // empty when the line is fine.
  static std::string parse(const std::vector<std::string>& words, const std::string& rest, Command& command);

  // Installs the world's observers; lines are recorded from now on.
  explicit SeekTrace(SeekTraceWorld& world);
  SeekTrace(const SeekTrace&) = delete;
  SeekTrace& operator=(const SeekTrace&) = delete;

  void run(const Command& command);
  // The recorded lines placed among the machine's own transcript in the order they happened.
  std::vector<std::string> mergedWith(const std::vector<std::string>& machineTranscript) const;

 private:
  void record(const std::string& what);
  void overlayChanged(const SimOverlaySurface& surface);
  void applyScreens();
  void applyWindow();

  SeekTraceWorld& world_;
  // (machine transcript lines before it, the line)
  std::vector<std::pair<std::size_t, std::string>> lines_;
  std::string feedback_;
  std::vector<std::pair<const SimOverlaySurface*, std::string>> drawn_;
  std::vector<Rect> screens_;
  std::optional<std::size_t> mainScreen_;
  std::optional<Rect> window_;
  std::string elements_;
  EventFlags held_ = 0;
};

}  // namespace quintrel
