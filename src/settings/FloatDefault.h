#pragma once

#include <atomic>
#include <cstdint>

#include "settings/DefaultBase.h"

namespace quintrel {

// A 32-bit float. Absent or of another type in the domain, it reads 0.
class FloatDefault : public DefaultBase {
 public:
  // A stored zero (or none) reads as `zeroReadsAs`; the registry gives it per key.
  FloatDefault(SettingsContext& context, std::string key, float zeroReadsAs = 0.0f);

  float value() const { return value_.load(std::memory_order_relaxed); }
  void set(float newValue);
  // What a stored zero reads as at load.
  float zeroReadsAs() const { return zeroReadsAs_; }

  CodableDefault codableValue() const override;
  void importCodable(const CodableDefault& value) override;
  void reload() override;
  std::string valueText() const override;
  std::string setFromText(std::string_view text) override;

 private:
  const float zeroReadsAs_;
  std::atomic<float> value_;
};

}  // namespace quintrel
