#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "settings/SettingValue.h"

namespace quintrel {

// The user-defaults domain: typed values by key. Implementations are safe to use from any
// thread. A missing value, or one of another type than asked for, reads as the empty value
// (false, 0, 0.0, nil).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual std::optional<SettingValue> value(const std::string& key) const = 0;
  virtual void setValue(const std::string& key, SettingValue value) = 0;
  virtual void remove(const std::string& key) = 0;
  // Every stored key with its value, ordered by key.
  virtual std::vector<std::pair<std::string, SettingValue>> entries() const = 0;
  // Takes in what another process wrote to the domain; answers the keys whose value changed.
  // A domain only this process sees has nothing to take in.
  virtual std::vector<std::string> reload() { return {}; }

  bool boolValue(const std::string& key) const { return get<bool>(key).value_or(false); }
  std::int64_t integerValue(const std::string& key) const {
    return get<std::int64_t>(key).value_or(0);
  }
  float floatValue(const std::string& key) const { return get<float>(key).value_or(0.0f); }
  double doubleValue(const std::string& key) const { return get<double>(key).value_or(0.0); }
  std::optional<std::string> stringValue(const std::string& key) const {
    return get<std::string>(key);
  }
  std::optional<Date> dateValue(const std::string& key) const { return get<Date>(key); }

  void setBool(const std::string& key, bool v) { setValue(key, v); }
  void setInteger(const std::string& key, std::int64_t v) { setValue(key, v); }
  void setFloat(const std::string& key, float v) { setValue(key, v); }
  void setDouble(const std::string& key, double v) { setValue(key, v); }
  // Nothing removes the key.
  void setString(const std::string& key, const std::optional<std::string>& v) {
    if (v) {
      setValue(key, *v);
    } else {
      remove(key);
    }
  }
  void setDate(const std::string& key, std::optional<Date> v) {
    if (v) {
      setValue(key, *v);
    } else {
      remove(key);
    }
  }

 private:
  template <typename T>
  std::optional<T> get(const std::string& key) const {
    auto stored = value(key);
    if (!stored) return std::nullopt;
    if (auto* typed = std::get_if<T>(&*stored)) return std::move(*typed);
    return std::nullopt;
  }
};

}  // namespace quintrel
