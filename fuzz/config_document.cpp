// The configuration document from the cloud store: decoded, then imported into a registry the
// way the configuration sync takes it.
#include <cstdint>
#include <string_view>

#include "base/NotificationCenter.h"
#include "settings/Config.h"
#include "settings/Defaults.h"
#include "settings/MemorySettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quintrel;
  std::string error;
  const auto config = Config::decode(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!config) return 0;
  NotificationCenter center;
  MemorySettingsStore store;
  Defaults defaults(center, store);
  for (Default& setting : defaults.all()) {
    const auto value = config->defaults.find(setting.key());
    if (value != config->defaults.end()) setting.importCodable(value->second);
    (void)setting.valueText();
  }
  defaults.lastCloudSync().set(config->timestamp);
  // What was taken encodes again.
  Config again = *config;
  (void)again.encode(error);
  return 0;
}
