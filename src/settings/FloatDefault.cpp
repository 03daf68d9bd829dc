/*
 * Caches a 32-bit float over the settings store and substitutes a per-key number when the store
 * yields zero. The substitution happens on construction and reload only; a set or an import caches
 * and writes the number it is given.
 */
#include "settings/FloatDefault.h"

#include "settings/SettingText.h"

namespace quintrel {

namespace {

bool same(float a, float b) { return !(a < b || a > b); }

}  // namespace

FloatDefault::FloatDefault(SettingsContext& context, std::string key, float zeroReadsAs)
    : DefaultBase(context, std::move(key)), zeroReadsAs_(zeroReadsAs) {
  const float stored = store().floatValue(this->key());
  // A quickPressTimeout absent from the domain reads 0 and is cached as 1.0; the substitute is not
  // written back.
  value_.store(stored == 0.0f ? zeroReadsAs : stored, std::memory_order_relaxed);
}

void FloatDefault::set(float newValue) {
  const float old = value();
  if (same(old, newValue)) return;
  value_.store(newValue, std::memory_order_relaxed);
  store().setFloat(key(), newValue);
  // The payload holds floats, so a subscriber must extract float; std::any does not convert to
  // double.
  didSet({newValue, old});
}

CodableDefault FloatDefault::codableValue() const {
  return CodableDefault::with<&CodableDefault::floatValue>(value());
}

void FloatDefault::importCodable(const CodableDefault& value) {
  if (!value.floatValue || same(*value.floatValue, this->value())) return;
  value_.store(*value.floatValue, std::memory_order_relaxed);
  store().setFloat(key(), *value.floatValue);
}

void FloatDefault::reload() {
  const float old = value();
  const float stored = store().floatValue(key());
  const float now = stored == 0.0f ? zeroReadsAs_ : stored;
  if (same(old, now)) return;
  value_.store(now, std::memory_order_relaxed);
  didSet({now, old});
}

std::string FloatDefault::valueText() const { return SettingText::formatFloat(value()); }

std::string FloatDefault::setFromText(std::string_view text) {
  const auto parsed = SettingText::parseFloat(text);
  // Refused text returns before set, leaving cache and domain as they were.
  if (!parsed) return "expected a finite number";
  set(*parsed);
  return {};
}

}  // namespace quintrel
