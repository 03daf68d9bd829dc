#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "settings/SnapshotCell.h"
#include "settings/StringDefault.h"

namespace quintrel {

// A value of T kept in the domain as its JSON text. T needs nlohmann's to_json/from_json.
// Text that is not JSON of T leaves the typed value nil; nothing is reported.
template <typename T>
class JSONDefault : public StringDefault {
 public:
  JSONDefault(SettingsContext& context, std::string key)
      : StringDefault(context, std::move(key)) {
    typed_.store(decode(value()));
    typeInitialized_.store(true, std::memory_order_relaxed);
  }

  std::optional<T> typedValue() const {
    const auto snapshot = typed_.load();
    if (!snapshot) return std::nullopt;
    return *snapshot;
  }

  // Encodes the value and sets the text when it differs from the stored text. Nil removes
  // the key. A value that cannot be encoded changes nothing.
  void setTypedValue(const std::optional<T>& newValue) {
    if (!typeInitialized_.load(std::memory_order_relaxed)) return;
    if (!newValue) {
      set(std::nullopt);
      return;
    }
    std::string text;
    try {
      text = nlohmann::json(*newValue).dump();
    } catch (const nlohmann::json::exception&) {
      return;
    }
    if (value() != text) set(std::move(text));
  }

  // Whether `text` decodes as T; the tool checks this before it writes.
  static bool decodes(const std::string& text) { return decode(text) != nullptr; }

  // Text that does not decode as T is refused, as setFromText refuses it: taking it would
  // throw away a good value for none.
  void importCodable(const CodableDefault& value) override {
    if (value.stringValue && !decode(value.stringValue)) return;
    StringDefault::importCodable(value);
  }

  std::string setFromText(std::string_view text) override {
    const std::string candidate(text);
    if (nlohmann::json::parse(candidate, nullptr, false).is_discarded()) {
      return "expected JSON text";
    }
    if (!decodes(candidate)) return "JSON of the wrong shape for this setting";
    set(candidate);
    return {};
  }

 protected:
  // The typed value follows every change of the text, including one made through the
  // string setter or an import; an import decodes without writing back.
  void stringChanged(const std::optional<std::string>& text, bool /*announce*/) override {
    typeInitialized_.store(false, std::memory_order_relaxed);
    typed_.store(decode(text));
    typeInitialized_.store(true, std::memory_order_relaxed);
  }

 private:
  using Snapshot = std::shared_ptr<const T>;

  static Snapshot decode(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) return nullptr;
    try {
      return std::make_shared<const T>(json.template get<T>());
    } catch (const nlohmann::json::exception&) {
      return nullptr;
    }
  }

  SnapshotCell<T> typed_;
  std::atomic<bool> typeInitialized_{false};
};

}  // namespace quintrel
