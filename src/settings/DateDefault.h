#pragma once

#include <atomic>
#include <optional>

#include "base/Clock.h"
#include "settings/DefaultBase.h"

namespace quintrel {

// An optional date; nil means the key is absent from the domain.
class DateDefault : public DefaultBase {
 public:
  DateDefault(SettingsContext& context, std::string key);

  std::optional<Date> value() const;
  // Nil removes the key from the domain. A date must be finite.
  void set(std::optional<Date> newValue);

  CodableDefault codableValue() const override;
  void importCodable(const CodableDefault& value) override;
  void reload() override;
  std::string valueText() const override;
  std::string setFromText(std::string_view text) override;

 private:
  // Seconds since the reference date; NaN stands for nil, which keeps the cache one
  // lock-free word.
  std::atomic<double> seconds_;
};

}  // namespace quintrel
