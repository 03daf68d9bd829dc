#include "settings/JsonSettingsStore.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "base/AtomicFile.h"
#include "base/XdgPaths.h"
#include "settings/SettingText.h"

namespace quintrel {

namespace {

using nlohmann::json;

// The shortest decimal that reads back as the same float, so 0.3f is written as 0.3 and
// not as 0.30000001192092896.
double floatForJson(float value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error == std::errc{}) {
    *end = '\0';
    const double shortest = std::strtod(buffer, nullptr);
    if (static_cast<float>(shortest) == value) return shortest;
  }
  return static_cast<double>(value);
}

bool isFinite(const SettingValue& value) {
  if (const auto* f = std::get_if<float>(&value)) return std::isfinite(*f);
  if (const auto* d = std::get_if<double>(&value)) return std::isfinite(*d);
  if (const auto* date = std::get_if<Date>(&value)) {
    return std::isfinite(date->secondsSinceReferenceDate);
  }
  return true;
}

json encode(const SettingValue& value) {
  return std::visit(
      [](const auto& v) -> json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) return {{"bool", v}};
        if constexpr (std::is_same_v<V, std::int64_t>) return {{"int", v}};
        if constexpr (std::is_same_v<V, float>) return {{"float", floatForJson(v)}};
        if constexpr (std::is_same_v<V, double>) return {{"double", v}};
        if constexpr (std::is_same_v<V, std::string>) return {{"string", v}};
        if constexpr (std::is_same_v<V, Date>) return {{"date", v.secondsSinceReferenceDate}};
      },
      value);
}

// The value an entry holds, or the reason it cannot be read.
std::variant<SettingValue, std::string> decode(const json& entry) {
  if (!entry.is_object() || entry.size() != 1) {
    return std::string("expected an object with one typed member such as {\"int\": 1}");
  }
  const auto only = entry.begin();
  const std::string tag = only.key();
  const json& payload = only.value();
  if (tag == "bool" && payload.is_boolean()) return SettingValue(payload.get<bool>());
  if (tag == "int" && payload.is_number_integer()) {
    if (payload.is_number_unsigned() &&
        payload.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return std::string("integer out of range");
    }
    return SettingValue(payload.get<std::int64_t>());
  }
  if (tag == "float" && payload.is_number()) {
    const double wide = payload.get<double>();
    if (std::abs(wide) > 3.4028234663852886e38) return std::string("float out of range");
    return SettingValue(static_cast<float>(wide));
  }
  if (tag == "double" && payload.is_number()) return SettingValue(payload.get<double>());
  if (tag == "string" && payload.is_string()) return SettingValue(payload.get<std::string>());
  if (tag == "date" && payload.is_number()) return SettingValue(Date{payload.get<double>()});
  if (tag == "bool" || tag == "int" || tag == "float" || tag == "double" || tag == "string" ||
      tag == "date") {
    return "\"" + tag + "\" holds a " + std::string(payload.type_name());
  }
  return "unknown type \"" + tag + "\"";
}

std::string utcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &parts);
  return buffer;
}

}  // namespace

JsonSettingsStore::JsonSettingsStore(Diagnostics diagnostics, std::filesystem::path path)
    : diagnostics_(std::move(diagnostics)), path_(std::move(path)) {
  load();
}

std::filesystem::path JsonSettingsStore::defaultPath() {
  return XdgPaths::configHome() / "quintrel" / "settings.json";
}

void JsonSettingsStore::report(const std::string& line) const {
  if (diagnostics_) diagnostics_(line);
}

void JsonSettingsStore::load() {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) {
    if (error) {
      fileOffLimits_ = true;
      report("settings: cannot look at " + path_.string() + ": " + error.message() +
             "; changes are kept in memory only");
    }
    return;
  }
  if (!std::filesystem::is_regular_file(path_, error)) {
    fileOffLimits_ = true;
    report("settings: " + path_.string() +
           " is not a regular file; starting from defaults, changes are kept in memory only");
    return;
  }
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    fileOffLimits_ = true;
    report("settings: cannot read " + path_.string() + ": " + std::strerror(errno) +
           "; starting from defaults, changes are kept in memory only");
    return;
  }
  json document;
  try {
    document = json::parse(text.str());
  } catch (const json::parse_error& e) {
    moveAside("not valid JSON, error near byte " + std::to_string(e.byte));
    return;
  }
  if (!document.is_object()) {
    moveAside("the document is a " + std::string(document.type_name()) + ", not an object");
    return;
  }
  for (const auto& [key, entry] : document.items()) {
    auto decoded = decode(entry);
    if (auto* value = std::get_if<SettingValue>(&decoded)) {
      values_.emplace(key, std::move(*value));
    } else {
      unreadable_.emplace(key, entry);
      report("settings: " + path_.string() + ": ignoring " + SettingText::quote(key) + ": " +
             std::get<std::string>(decoded) + " (kept in the file)");
    }
  }
}

void JsonSettingsStore::moveAside(const std::string& reason) {
  std::filesystem::path aside = path_;
  aside += ".corrupt-" + utcStamp();
  std::error_code error;
  for (int n = 2; std::filesystem::exists(aside, error); ++n) {
    aside = path_;
    aside += ".corrupt-" + utcStamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(path_, aside, error);
  if (error) {
    fileOffLimits_ = true;
    report("settings: " + path_.string() + " is unusable (" + reason +
           ") and could not be moved to " + aside.string() + ": " + error.message() +
           "; starting from defaults, changes are kept in memory only");
    return;
  }
  report("settings: " + path_.string() + " is unusable (" + reason + "); moved it to " +
         aside.string() + " and started from defaults");
}

std::optional<SettingValue> JsonSettingsStore::value(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void JsonSettingsStore::setValue(const std::string& key, SettingValue value) {
  if (!isFinite(value)) {
    report("settings: not storing " + SettingText::quote(key) + ": not a finite number");
    return;
  }
  if (const auto* text = std::get_if<std::string>(&value);
      (text && !SettingText::isValidUtf8(*text)) || !SettingText::isValidUtf8(key)) {
    report("settings: not storing " + SettingText::quote(key) + ": text is not valid UTF-8");
    return;
  }
  std::lock_guard lock(mutex_);
  unreadable_.erase(key);
  values_.insert_or_assign(key, std::move(value));
  save();
}

void JsonSettingsStore::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  const bool had = values_.erase(key) + unreadable_.erase(key) > 0;
  if (had) save();
}

std::vector<std::pair<std::string, SettingValue>> JsonSettingsStore::entries() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

bool JsonSettingsStore::persisted() const {
  std::lock_guard lock(mutex_);
  return persisted_;
}

void JsonSettingsStore::save() {
  if (fileOffLimits_) {
    persisted_ = false;
    return;
  }
  json document = json::object();
  for (const auto& [key, entry] : unreadable_) document[key] = entry;
  for (const auto& [key, value] : values_) document[key] = encode(value);

  std::string failure;
  std::error_code error;
  std::filesystem::create_directories(path_.parent_path(), error);
  if (error) {
    failure = "cannot create " + path_.parent_path().string() + ": " + error.message();
  } else {
    failure = writeFileAtomically(path_, document.dump(2) + "\n");
  }
  if (failure.empty()) {
    failing_ = false;
    return;
  }
  persisted_ = false;
  if (!failing_) report("settings: " + failure + "; changes are kept in memory only");
  failing_ = true;
}

}  // namespace quintrel
