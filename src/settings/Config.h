#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "settings/CodableDefault.h"

namespace quintrel {

// The configuration document that carries the synchronised settings through the cloud store.
struct Config {
  static constexpr std::string_view kBundleId = "com.vantorel.Quintrel";

  std::string bundleId{kBundleId};
  std::string version;  // the build number of the program that wrote it
  Date timestamp;       // when it was made
  // Setting key -> value.
  std::map<std::string, CodableDefault> defaults;

  // Pretty-printed JSON with keys sorted at every level, indented by two spaces, dates as
  // seconds since 2001-01-01. Nothing, with `error` saying why, when a string is not valid
  // UTF-8.
  std::optional<std::string> encode(std::string& error) const;

  // bundleId, version, timestamp and defaults are required; members we do not know are
  // ignored. Nothing, with `error` naming the member and the problem, when the text is not
  // such a document.
  static std::optional<Config> decode(std::string_view text, std::string& error);
};

}  // namespace quintrel
