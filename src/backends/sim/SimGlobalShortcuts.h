#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ports/GlobalShortcuts.h"

namespace quintrel {

// Keeps the registered shortcuts; type() runs one as the user typing it would, while enabled.
class SimGlobalShortcuts : public GlobalShortcuts {
 public:
  void registerShortcut(const std::string& name, std::function<void()> handler) override {
    handlers_[name] = std::move(handler);
  }
  void setEnabled(bool enabled) override {
    enabled_ = enabled;
    enabledChanges_.push_back(enabled);
  }

  // False when disabled or nothing is registered under the name.
  bool type(const std::string& name) {
    auto it = handlers_.find(name);
    if (!enabled_ || it == handlers_.end()) return false;
    it->second();
    return true;
  }
  bool enabled() const { return enabled_; }
  const std::vector<bool>& enabledChanges() const { return enabledChanges_; }

 private:
  std::map<std::string, std::function<void()>> handlers_;
  bool enabled_ = true;
  std::vector<bool> enabledChanges_;
};

}  // namespace quintrel
