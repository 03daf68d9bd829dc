/*
 * Keeps the switch in an atomic copy beside the settings store, so reading it needs no store
 * access. set and reload finish with didSet, carrying the new value before the old one, while an
 * import updates both copies without that call. All three stop early when the value would not
 * change.
 */
#include "settings/BoolDefault.h"

#include "settings/SettingText.h"

namespace quintrel {

BoolDefault::BoolDefault(SettingsContext& context, std::string key)
    : DefaultBase(context, std::move(key)), value_(store().boolValue(this->key())) {}

void BoolDefault::set(bool newValue) {
  const bool old = value();
  if (old == newValue) return;
  value_.store(newValue, std::memory_order_relaxed);
  store().setBool(key(), newValue);
  didSet({newValue, old});
}

CodableDefault BoolDefault::codableValue() const {
  return CodableDefault::with<&CodableDefault::boolValue>(value());
}

void BoolDefault::importCodable(const CodableDefault& value) {
  // A document value without a bool, such as one holding only an int, leaves the switch as it was.
  if (!value.boolValue || *value.boolValue == this->value()) return;
  value_.store(*value.boolValue, std::memory_order_relaxed);
  store().setBool(key(), *value.boolValue);
}

void BoolDefault::reload() {
  const bool old = value();
  const bool stored = store().boolValue(key());
  if (old == stored) return;
  value_.store(stored, std::memory_order_relaxed);
  didSet({stored, old});
}

std::string BoolDefault::valueText() const { return value() ? "true" : "false"; }

std::string BoolDefault::setFromText(std::string_view text) {
  const auto parsed = SettingText::parseBool(text);
  if (!parsed) return "expected true or false";
  set(*parsed);
  return {};
}

}  // namespace quintrel
