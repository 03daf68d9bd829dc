#pragma once

#include <map>
#include <string>

#include "imagefeatures/compute/CpuKernelArguments.h"

namespace quintrel {

// The CPU stand-in for a compiled shader library: kernel functions by name.
class CpuKernelLibrary {
 public:
  void add(const std::string& name, CpuKernelFunction function) { functions_[name] = function; }
  // nullptr when the library has no function of that name.
  CpuKernelFunction find(const std::string& name) const {
    const auto it = functions_.find(name);
    return it == functions_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, CpuKernelFunction> functions_;
};

}  // namespace quintrel
