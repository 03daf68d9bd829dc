#pragma once

#include <string>
#include <vector>

#include "backends/sim/SimControlBase.h"
#include "ports/ShortcutRecorderSlot.h"

namespace quintrel {

// Records the shortcut names of the recorder fields added to it.
class SimShortcutRecorderSlot : public SimControlBase<ShortcutRecorderSlot> {
 public:
  void addShortcutRecorder(const std::string& shortcutName) override {
    recorders_.push_back(shortcutName);
  }
  const std::vector<std::string>& recorders() const { return recorders_; }

 private:
  std::vector<std::string> recorders_;
};

}  // namespace quintrel
