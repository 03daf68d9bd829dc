#pragma once

#include <memory>
#include <optional>

#include "settings/DefaultBase.h"
#include "settings/SnapshotCell.h"

namespace quintrel {

// An optional string; nil means the key is absent from the domain. Readers on other
// threads get an immutable snapshot, so a concurrent set never tears a string.
class StringDefault : public DefaultBase {
 public:
  StringDefault(SettingsContext& context, std::string key);

  std::optional<std::string> value() const;
  // Nil removes the key from the domain.
  void set(std::optional<std::string> newValue);

  CodableDefault codableValue() const override;
  void importCodable(const CodableDefault& value) override;
  void reload() override;
  std::string valueText() const override;
  std::string setFromText(std::string_view text) override;

 protected:
  // Runs after the cached string changed by a set or an import, before anything is
  // announced; `announce` is false for imports.
  virtual void stringChanged(const std::optional<std::string>& /*value*/, bool /*announce*/) {}

 private:
  using Snapshot = std::shared_ptr<const std::string>;
  static Snapshot snapshotOf(const std::optional<std::string>& value);

  SnapshotCell<std::string> value_;
};

}  // namespace quintrel
