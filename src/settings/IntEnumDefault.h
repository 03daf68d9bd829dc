/*
 * Caches an enumeration case while the domain, the configuration document and notifications all
 * carry its raw integer. Integers coming from the domain or the document pass through one
 * resolving step, so the cache holds a named case or the default. Typed text is stricter: an
 * integer that names no case is refused instead of becoming the default.
 */
#pragma once

#include <atomic>
#include <string>

#include "settings/DefaultBase.h"
#include "settings/SettingEnums.h"
#include "settings/SettingText.h"

namespace quintrel {

// An enumeration with integer raw values, kept in the domain as the raw integer. A raw value
// that names no case (0 included) reads as the setting's default.
template <typename T>
class IntEnumDefault : public DefaultBase {
 public:
  IntEnumDefault(SettingsContext& context, std::string key, T defaultValue)
      : DefaultBase(context, std::move(key)),
        defaultValue_(defaultValue),
        value_(resolve(store().integerValue(this->key()))) {}

  T value() const { return value_.load(std::memory_order_relaxed); }
  T defaultValue() const { return defaultValue_; }

  void set(T newValue) {
    const T old = value();
    if (old == newValue) return;
    value_.store(newValue, std::memory_order_relaxed);
    store().setInteger(key(), rawValue(newValue));
    // Raw integers go into the payload, so subscribers need not know T.
    didSet({rawValue(newValue), rawValue(old)});
  }

  // The case a raw value names, or the default.
  T resolve(std::int64_t raw) const { return enumFromRaw<T>(raw).value_or(defaultValue_); }

  CodableDefault codableValue() const override {
    return CodableDefault::with<&CodableDefault::intValue>(rawValue(value()));
  }

  void importCodable(const CodableDefault& value) override {
    if (!value.intValue || *value.intValue == rawValue(this->value())) return;
    // An unknown integer in the document becomes the default, and the default's raw value is what
    // gets written, not the unknown one.
    const T resolved = resolve(*value.intValue);
    value_.store(resolved, std::memory_order_relaxed);
    store().setInteger(key(), rawValue(resolved));
  }

  void reload() override {
    const T old = value();
    // Resolved before comparing, so an unknown stored integer announces nothing when the default
    // is already cached.
    const T now = resolve(store().integerValue(key()));
    if (old == now) return;
    value_.store(now, std::memory_order_relaxed);
    didSet({rawValue(now), rawValue(old)});
  }

  std::string valueText() const override { return enumName(value()); }

  // A case name, or the raw integer of a case.
  std::string setFromText(std::string_view text) override {
    // Names are tried first; only text that matches none is parsed as an integer.
    if (const auto named = enumFromName<T>(text)) {
      set(*named);
      return {};
    }
    if (const auto raw = SettingText::parseInteger(text)) {
      if (const auto known = enumFromRaw<T>(*raw)) {
        set(*known);
        return {};
      }
      return std::to_string(*raw) + " names no case; expected one of " + caseList() +
             " or the raw value of one";
    }
    return "expected one of " + caseList() + " or an integer";
  }

 protected:
  static std::string caseList() {
    std::string list;
    for (const auto& [name, value] : EnumCases<T>::cases) {
      if (!list.empty()) list += ", ";
      list += name;
    }
    return list;
  }

 private:
  // Must stay declared before value_: members initialise in declaration order, and resolve() reads
  // this one while value_ is being initialised.
  const T defaultValue_;
  std::atomic<T> value_;
};

}  // namespace quintrel
