// An `evemu-record` recording: parsed, and when it parses and stays short, played as a
// keyboard through the Linux backend and the pipeline, and decoded as a touchpad, so the
// recorded device descriptions and values reach the decoders too.
#include <cstdint>
#include <string>
#include <string_view>

#include "backends/linux/EvemuParser.h"
#include "backends/linux/EvemuTouchTrace.h"
#include "backends/linuxreplay/EvemuReplay.h"
#include "settings/MemorySettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintrel;
  std::string error;
  const auto recording =
      EvemuParser::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!recording || recording->events.size() > 4096) return 0;
  (void)EvemuTouchTrace::fromRecording(*recording, error);
  // Virtual time is cheap, but not free.
  if (recording->events.size() > 256) return 0;
  if (!recording->events.empty() && recording->events.back().time() > 600) return 0;
  MemorySettingsStore settings({{"keyRemap", true}, {"capsWasdArrows", true}});
  (void)EvemuReplay::run({{"fuzz", *recording, 0.0}}, settings);
  return 0;
}
