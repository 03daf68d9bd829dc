#pragma once

#include <functional>
#include <map>
#include <string>

#include "ports/GlobalShortcuts.h"

namespace quintrel {

// Shortcuts the test fires by name.
class SimGlobalShortcuts : public GlobalShortcuts {
 public:
  void onKeyUp(const std::string& name, std::function<void()> handler) override {
    handlers_[name] = std::move(handler);
  }
  void removeHandler(const std::string& name) override { handlers_.erase(name); }

  // The user released the shortcut's keys; false when nothing handles it.
  bool trigger(const std::string& name) {
    const auto found = handlers_.find(name);
    if (found == handlers_.end()) return false;
    const auto handler = found->second;  // the handler may replace itself
    handler();
    return true;
  }
  bool handles(const std::string& name) const { return handlers_.count(name) > 0; }

 private:
  std::map<std::string, std::function<void()>> handlers_;
};

}  // namespace quintrel
