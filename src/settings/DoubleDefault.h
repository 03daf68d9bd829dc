#pragma once

#include <atomic>
#include <cstdint>

#include "settings/DefaultBase.h"

namespace quintrel {

// A 64-bit float. Absent or of another type in the domain, it reads 0.
class DoubleDefault : public DefaultBase {
 public:
  // A stored zero (or none) reads as `zeroReadsAs`; the registry gives it per key.
  DoubleDefault(SettingsContext& context, std::string key, double zeroReadsAs = 0.0);

  double value() const { return value_.load(std::memory_order_relaxed); }
  void set(double newValue);

  CodableDefault codableValue() const override;
  void importCodable(const CodableDefault& value) override;
  void reload() override;
  std::string valueText() const override;
  std::string setFromText(std::string_view text) override;

 private:
  const double zeroReadsAs_;
  std::atomic<double> value_;
};

}  // namespace quintrel
