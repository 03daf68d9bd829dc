#pragma once

#include <map>
#include <string>

#include "ports/PreferenceSuites.h"

namespace quintrel {

// Suites set by the test; a suite never set cannot be opened.
class SimPreferenceSuites : public PreferenceSuites {
 public:
  void setSuite(const std::string& name, PreferenceDictionary dictionary) {
    suites_[name] = std::move(dictionary);
  }
  std::optional<PreferenceDictionary> dictionary(std::string_view suiteName) const override {
    auto it = suites_.find(std::string(suiteName));
    if (it == suites_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, PreferenceDictionary> suites_;
};

}  // namespace quintrel
