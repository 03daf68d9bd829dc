/*
 * Answers with a model name held in memory, which can be given at construction or replaced later.
 */
#pragma once

#include <string>

#include "ports/MachineModel.h"

namespace quintrel {

class SimMachineModel : public MachineModel {
 public:
  explicit SimMachineModel(std::string name = "MacBookPro18,3") : name_(std::move(name)) {}
  std::string modelName() const override { return name_; }
  void setModelName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace quintrel
