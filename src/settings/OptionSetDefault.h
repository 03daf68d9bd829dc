/*
 * Keeps an option set's raw integer in an atomic, in front of the settings store. Reads use the
 * atomic; set(), importCodable() and reload() update it. Only set() and reload() call didSet()
 * afterwards, with the new and the old raw value. setFromText() checks its input and then goes
 * through set().
 */
#pragma once

#include <atomic>
#include <optional>

#include "settings/DefaultBase.h"
#include "settings/SettingEnums.h"
#include "settings/SettingText.h"

namespace quintrel {

// An option set over an integer, kept in the domain as its raw value. An empty set (raw 0)
// read or imported gives the default when the setting has one.
template <typename T>
class OptionSetDefault : public DefaultBase {
 public:
  OptionSetDefault(SettingsContext& context, std::string key, std::optional<T> defaultValue)
      : DefaultBase(context, std::move(key)),
        defaultValue_(defaultValue),
        raw_(resolve(T{store().integerValue(this->key())}).rawValue) {}

  T value() const { return T{raw_.load(std::memory_order_relaxed)}; }
  std::optional<T> defaultValue() const { return defaultValue_; }

  void set(T newValue) {
    const T old = value();
    if (old == newValue) return;
    // The atomic and the store both hold the new value before didSet() runs. An empty set is
    // stored as 0 here, which a later reload() turns into the default if there is one.
    raw_.store(newValue.rawValue, std::memory_order_relaxed);
    store().setInteger(key(), newValue.rawValue);
    didSet({newValue.rawValue, old.rawValue});
  }

  CodableDefault codableValue() const override {
    return CodableDefault::with<&CodableDefault::intValue>(value().rawValue);
  }

  void importCodable(const CodableDefault& value) override {
    // An absent or unchanged value leaves the store unwritten.
    if (!value.intValue || *value.intValue == this->value().rawValue) return;
    const T resolved = resolve(T{*value.intValue});
    raw_.store(resolved.rawValue, std::memory_order_relaxed);
    store().setInteger(key(), resolved.rawValue);
  }

  void reload() override {
    const T old = value();
    const T now = resolve(T{store().integerValue(key())});
    if (old == now) return;
    raw_.store(now.rawValue, std::memory_order_relaxed);
    didSet({now.rawValue, old.rawValue});
  }

  std::string valueText() const override { return optionSetDescription(value()); }

  // Member names joined by '|' or ',', or the raw integer.
  std::string setFromText(std::string_view text) override {
    // Names are tried first; the integer form is only looked at when they do not match.
    if (const auto named = optionSetFromNames<T>(text)) {
      set(*named);
      return {};
    }
    std::string names;
    std::int64_t known = 0;
    for (const auto& [name, bit] : OptionSetMembers<T>::members) {
      if (!names.empty()) names += ", ";
      names += name;
      known |= bit;
    }
    if (const auto raw = SettingText::parseInteger(text)) {
      // For SeekOptions known is 1 | 2 = 3, so 3 passes and 4 is refused, since 4 & ~3 leaves 4.
      if (*raw < 0 || (*raw & ~known) != 0) {
        return std::to_string(*raw) + " holds bits no member has; expected member names (" + names +
               ") joined by '|', or an integer from 0 to " + std::to_string(known);
      }
      set(T{*raw});
      return {};
    }
    return "expected member names (" + names + ") joined by '|', or an integer";
  }

 private:
  T resolve(T set) const { return set.isEmpty() && defaultValue_ ? *defaultValue_ : set; }

  // Must stay declared before raw_, whose initializer calls resolve() and so reads this member.
  const std::optional<T> defaultValue_;
  std::atomic<std::int64_t> raw_;
};

}  // namespace quintrel
