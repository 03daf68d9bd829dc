#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backends/linux/EvemuRecording.h"
#include "settings/SettingsStore.h"

namespace quintrel {

// Plays `evemu-record` recordings of keyboards through the Linux keyboard backend and the
// pipeline on virtual time, and returns what the virtual keyboard typed.
class EvemuReplay {
 public:
  struct Keyboard {
    std::string name;  // the file, for messages
    EvemuRecording recording;
    // When the keyboard is plugged in; its events before then are lost.
    double pluggedAt = 0.0;
  };

  // Keyboards plugged in by `startAt` are there when the program starts; a key held then reaches
  // the desktop, not the program. Settings come from `settings`.
  static std::vector<std::string> run(const std::vector<Keyboard>& keyboards,
                                      const SettingsStore& settings, double startAt = 0.0);
};

}  // namespace quintrel
