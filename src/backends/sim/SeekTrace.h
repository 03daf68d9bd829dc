#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sim/TraceAction.h"
#include "keyboard/EventFlags.h"
#include "keyboard/KeyCode.h"
#include "seek/CaptureFilterType.h"

namespace quintrel {

// The seek verbs of a replay trace: screens and what the recogniser reads on them, the front
// window and its accessibility text, the shortcut, typing and keys in the entry bar, held
// modifiers, scrolling and moving the bar (see the trace format). Each runs on the world's
// SeekTraceSession.
class SeekTrace : public TraceFamilyParser {
 public:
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

  bool handles(std::string_view verb) const override;
  std::shared_ptr<const TraceAction> parse(const std::vector<std::string>& words,
                                           std::string_view rest, std::string& error) override;
};

}  // namespace quintrel
