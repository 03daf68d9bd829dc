/*
 * Holds an optional date as one atomic number of seconds, with NaN standing for no date, and keeps
 * it in step with the settings store. The constructor and reload treat a stored date that is not
 * finite as missing, set refuses one and an import ignores it, so NaN in memory has that single
 * meaning. set and reload announce changes through didSet; an import does not.
 */
#include "settings/DateDefault.h"

#include <cmath>
#include <limits>

#include "base/Precondition.h"
#include "settings/SettingText.h"

namespace quintrel {

namespace {

// NaN is not equal even to itself, so it has to be tested with std::isnan. The methods compare the
// optionals from value() instead of the raw numbers.
constexpr double kNil = std::numeric_limits<double>::quiet_NaN();

double encode(std::optional<Date> date) {
  return date ? date->secondsSinceReferenceDate : kNil;
}

}  // namespace

DateDefault::DateDefault(SettingsContext& context, std::string key)
    : DefaultBase(context, std::move(key)) {
  auto stored = store().dateValue(this->key());
  if (stored && !std::isfinite(stored->secondsSinceReferenceDate)) stored.reset();
  seconds_.store(encode(stored), std::memory_order_relaxed);
}

std::optional<Date> DateDefault::value() const {
  const double seconds = seconds_.load(std::memory_order_relaxed);
  if (std::isnan(seconds)) return std::nullopt;
  return Date{seconds};
}

void DateDefault::set(std::optional<Date> newValue) {
  // A NaN date would read back as no date, while the store would have been given one.
  QUINTREL_PRECONDITION(!newValue || std::isfinite(newValue->secondsSinceReferenceDate),
                        "a date setting takes finite dates only");
  const auto old = value();
  if (old == newValue) return;
  seconds_.store(encode(newValue), std::memory_order_relaxed);
  store().setDate(key(), newValue);
  // A missing side stays unset: the first date ever set gives an update with only value, and
  // clearing it gives one with only oldValue.
  DefaultUpdate update;
  if (newValue) update.value = *newValue;
  if (old) update.oldValue = *old;
  didSet(std::move(update));
}

CodableDefault DateDefault::codableValue() const {
  // With no date set, the result has no field filled.
  return CodableDefault::with<&CodableDefault::dateValue>(value());
}

void DateDefault::importCodable(const CodableDefault& value) {
  // Because a missing date imports as no change, clearing the date on one machine does not clear
  // it on another.
  if (!value.dateValue || !std::isfinite(value.dateValue->secondsSinceReferenceDate) ||
      value.dateValue == this->value()) {
    return;
  }
  seconds_.store(encode(value.dateValue), std::memory_order_relaxed);
  store().setDate(key(), value.dateValue);
}

void DateDefault::reload() {
  const auto old = value();
  auto stored = store().dateValue(key());
  // Dropped before the comparison, so a non-finite stored date counts as equal to having none and
  // causes no update.
  if (stored && !std::isfinite(stored->secondsSinceReferenceDate)) stored.reset();
  if (old == stored) return;
  seconds_.store(encode(stored), std::memory_order_relaxed);
  DefaultUpdate update;
  if (stored) update.value = *stored;
  if (old) update.oldValue = *old;
  didSet(std::move(update));
}

std::string DateDefault::valueText() const {
  // Read once, so the test and the formatting use the same date even if another thread sets a new
  // one in between.
  const auto current = value();
  return current ? SettingText::formatDate(*current) : "nil";
}

std::string DateDefault::setFromText(std::string_view text) {
  const auto parsed = SettingText::parseDate(text);
  if (!parsed) {
    return "expected an ISO 8601 date or seconds since 2001-01-01, in the years 1 to 9999";
  }
  set(*parsed);
  return {};
}

}  // namespace quintrel
