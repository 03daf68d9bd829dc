/*
 * Keeps an optional string in a cached snapshot in front of the settings domain. Reads touch only
 * the cache; set, importCodable and reload each compare with it first, stop when nothing changed,
 * and otherwise swap the snapshot before calling stringChanged. They differ in whether they write
 * the domain and whether they end in didSet.
 */
#include "settings/StringDefault.h"

#include "settings/SettingText.h"

namespace quintrel {

// The parameter has been moved from by now, hence this->key().
StringDefault::StringDefault(SettingsContext& context, std::string key)
    : DefaultBase(context, std::move(key)), value_(snapshotOf(store().stringValue(this->key()))) {}

StringDefault::Snapshot StringDefault::snapshotOf(const std::optional<std::string>& value) {
  return value ? std::make_shared<const std::string>(*value) : nullptr;
}

std::optional<std::string> StringDefault::value() const {
  const auto snapshot = value_.load();
  if (!snapshot) return std::nullopt;
  return *snapshot;
}

void StringDefault::set(std::optional<std::string> newValue) {
  const auto old = value();
  if (old == newValue) return;
  value_.store(snapshotOf(newValue));
  store().setString(key(), newValue);
  stringChanged(newValue, true);
  DefaultUpdate update;
  // Moved only here, after the cache, the domain and stringChanged have used it.
  if (newValue) update.value = std::move(*newValue);
  if (old) update.oldValue = *old;
  didSet(std::move(update));
}

CodableDefault StringDefault::codableValue() const {
  return CodableDefault::with<&CodableDefault::stringValue>(value());
}

void StringDefault::importCodable(const CodableDefault& value) {
  // An import without a string leaves the current one in place; it can't clear the setting. No
  // didSet follows, so neither observers nor the sync hook hear of an import.
  if (!value.stringValue || value.stringValue == this->value()) return;
  value_.store(snapshotOf(value.stringValue));
  stringChanged(value.stringValue, false);
  store().setString(key(), value.stringValue);
}

void StringDefault::reload() {
  const auto old = value();
  // The domain already holds this value, so it is not written back.
  auto stored = store().stringValue(key());
  if (old == stored) return;
  value_.store(snapshotOf(stored));
  stringChanged(stored, true);
  DefaultUpdate update;
  if (stored) update.value = std::move(*stored);
  if (old) update.oldValue = *old;
  didSet(std::move(update));
}

std::string StringDefault::valueText() const {
  const auto current = value();
  return current ? SettingText::quote(*current) : "nil";
}

std::string StringDefault::setFromText(std::string_view text) {
  // Refused text leaves the setting as it was. The word nil is stored as an ordinary string, not
  // as absence.
  if (!SettingText::isValidUtf8(text)) return "text is not valid UTF-8";
  set(std::string(text));
  return {};
}

}  // namespace quintrel
