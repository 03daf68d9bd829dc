#pragma once

#include <string>

namespace quintrel {

// The machine's model name ("MacBookPro18,3"; on Linux the DMI product name).
class MachineModel {
 public:
  virtual ~MachineModel() = default;
  virtual std::string modelName() const = 0;
};

}  // namespace quintrel
