// The settings document: parsed, and what was read survives a write and a second read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/JsonSettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quintrel::JsonSettingsStore;
  const auto first = JsonSettingsStore::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto* document = std::get_if<JsonSettingsStore::Document>(&first);
  if (!document) return 0;
  const auto second = JsonSettingsStore::parse(JsonSettingsStore::serialize(*document));
  const auto* again = std::get_if<JsonSettingsStore::Document>(&second);
  if (!again || again->values != document->values || again->unreadable != document->unreadable) {
    std::abort();  // a document the store wrote must read back as it was
  }
  return 0;
}
