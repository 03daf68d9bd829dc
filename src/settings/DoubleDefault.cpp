/*
 * Holds a double in an atomic cache in front of the settings store, so reading the value never
 * goes to the store. Sets, imports and reloads first compare with the cache and stop when nothing
 * differs.
 */
#include "settings/DoubleDefault.h"

#include "settings/SettingText.h"

namespace quintrel {

namespace {

// NaN is neither below nor above a number, so it counts as the same, and setting NaN over a number
// changes nothing.
bool same(double a, double b) { return !(a < b || a > b); }

}  // namespace

DoubleDefault::DoubleDefault(SettingsContext& context, std::string key, double zeroReadsAs)
    : DefaultBase(context, std::move(key)), zeroReadsAs_(zeroReadsAs) {
  // The parameter key has been moved from by now and hides the accessor, hence this->key().
  const double stored = store().doubleValue(this->key());
  value_.store(stored == 0.0 ? zeroReadsAs : stored, std::memory_order_relaxed);
}

void DoubleDefault::set(double newValue) {
  const double old = value();
  if (same(old, newValue)) return;
  value_.store(newValue, std::memory_order_relaxed);
  store().setDouble(key(), newValue);
  didSet({newValue, old});
}

CodableDefault DoubleDefault::codableValue() const {
  return CodableDefault::with<&CodableDefault::doubleValue>(value());
}

void DoubleDefault::importCodable(const CodableDefault& value) {
  if (!value.doubleValue || same(*value.doubleValue, this->value())) return;
  value_.store(*value.doubleValue, std::memory_order_relaxed);
  store().setDouble(key(), *value.doubleValue);
}

void DoubleDefault::reload() {
  const double old = value();
  const double stored = store().doubleValue(key());
  // For doubleShiftTime a removed key reads 0, which becomes 0.4.
  const double now = stored == 0.0 ? zeroReadsAs_ : stored;
  if (same(old, now)) return;
  value_.store(now, std::memory_order_relaxed);
  didSet({now, old});
}

std::string DoubleDefault::valueText() const { return SettingText::formatDouble(value()); }

std::string DoubleDefault::setFromText(std::string_view text) {
  const auto parsed = SettingText::parseDouble(text);
  if (!parsed) return "expected a finite number";
  set(*parsed);
  return {};
}

}  // namespace quintrel
