#pragma once

#include <atomic>

#include "settings/DefaultBase.h"

namespace quintrel {

// A switch. Absent or of another type in the domain, it reads false.
class BoolDefault : public DefaultBase {
 public:
  BoolDefault(SettingsContext& context, std::string key);

  bool value() const { return value_.load(std::memory_order_relaxed); }
  void set(bool newValue);

  CodableDefault codableValue() const override;
  void importCodable(const CodableDefault& value) override;
  void reload() override;
  std::string valueText() const override;
  std::string setFromText(std::string_view text) override;

 private:
  std::atomic<bool> value_;
};

}  // namespace quintrel
