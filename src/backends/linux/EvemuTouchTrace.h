#pragma once

#include <optional>
#include <string>

#include "backends/linux/EvemuRecording.h"

namespace quintrel {

// Turns a touchpad's `evemu-record` recording into a touch trace for the replay: the device
// with the kind and sensor size the registry gives it, then every contact frame its decoding
// gives (through the same reading and decoding as a live touchpad), at the recording's pace.
// A recording that stops with fingers down is a device unplugged mid-stroke: its contacts end
// as they do when a live device goes away.
class EvemuTouchTrace {
 public:
  // The trace, or none with `error` saying why the recording is no touchpad.
  static std::optional<std::string> fromRecording(const EvemuRecording& recording,
                                                  std::string& error);
};

}  // namespace quintrel
