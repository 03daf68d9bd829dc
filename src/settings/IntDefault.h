#pragma once

#include <atomic>
#include <cstdint>

#include "settings/DefaultBase.h"

namespace quintrel {

// A signed 64-bit integer. Absent or of another type in the domain, it reads 0.
class IntDefault : public DefaultBase {
 public:
  // A stored zero (or none) reads as `zeroReadsAs`; the registry gives it per key.
  IntDefault(SettingsContext& context, std::string key, std::int64_t zeroReadsAs = 0);

  std::int64_t value() const { return value_.load(std::memory_order_relaxed); }
  void set(std::int64_t newValue);

  CodableDefault codableValue() const override;
  void importCodable(const CodableDefault& value) override;
  void reload() override;
  std::string valueText() const override;
  std::string setFromText(std::string_view text) override;

 private:
  const std::int64_t zeroReadsAs_;
  std::atomic<std::int64_t> value_;
};

}  // namespace quintrel
