#pragma once

#include <memory>
#include <vector>

#include "backends/sim/SimStatusItem.h"
#include "ports/StatusBar.h"

namespace quintrel {

// Makes status items and keeps a view of each for tests; the program owns the items.
class SimStatusBar : public StatusBar {
 public:
  std::unique_ptr<SystemStatusItem> makeStatusItem() override {
    auto item = std::make_unique<SimStatusItem>();
    items_.push_back(item.get());
    return item;
  }

  // Items made so far (valid while the program keeps them).
  const std::vector<SimStatusItem*>& items() const { return items_; }
  SimStatusItem* lastItem() const { return items_.empty() ? nullptr : items_.back(); }

 private:
  std::vector<SimStatusItem*> items_;
};

}  // namespace quintrel
