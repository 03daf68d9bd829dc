/*
 * Serves a 64-bit integer from an atomic cache and passes changes on to the settings store and to
 * subscribers. A set updates the cache, then the store, then notifies, while an import stops after
 * the store and a reload skips the store write.
 */
#include "settings/IntDefault.h"

#include "settings/SettingText.h"

namespace quintrel {

namespace {

bool same(std::int64_t a, std::int64_t b) { return a == b; }

}  // namespace

IntDefault::IntDefault(SettingsContext& context, std::string key, std::int64_t zeroReadsAs)
    : DefaultBase(context, std::move(key)), zeroReadsAs_(zeroReadsAs) {
  const std::int64_t stored = store().integerValue(this->key());
  // A capsLockKeycode stored as 0 is cached as 224, while a stored 57 stays 57.
  value_.store(stored == 0 ? zeroReadsAs : stored, std::memory_order_relaxed);
}

void IntDefault::set(std::int64_t newValue) {
  // The old value is taken before the cache is overwritten, because the notification carries both.
  const std::int64_t old = value();
  if (same(old, newValue)) return;
  // Cached before didSet, so a callback that reads value() sees the new number.
  value_.store(newValue, std::memory_order_relaxed);
  store().setInteger(key(), newValue);
  didSet({newValue, old});
}

CodableDefault IntDefault::codableValue() const {
  return CodableDefault::with<&CodableDefault::intValue>(value());
}

void IntDefault::importCodable(const CodableDefault& value) {
  if (!value.intValue || same(*value.intValue, this->value())) return;
  value_.store(*value.intValue, std::memory_order_relaxed);
  store().setInteger(key(), *value.intValue);
}

void IntDefault::reload() {
  const std::int64_t old = value();
  const std::int64_t stored = store().integerValue(key());
  const std::int64_t now = stored == 0 ? zeroReadsAs_ : stored;
  if (same(old, now)) return;
  value_.store(now, std::memory_order_relaxed);
  didSet({now, old});
}

std::string IntDefault::valueText() const { return std::to_string(value()); }

std::string IntDefault::setFromText(std::string_view text) {
  const auto parsed = SettingText::parseInteger(text);
  if (!parsed) return "expected an integer";
  set(*parsed);
  return {};
}

}  // namespace quintrel
