#pragma once

#include "backends/qt/QtStatusItem.h"

namespace quintrel {

// The system tray as the status bar.
class QtStatusBar : public StatusBar {
 public:
  std::unique_ptr<SystemStatusItem> makeStatusItem() override {
    auto item = std::make_unique<QtStatusItem>();
    lastItem_ = item.get();
    return item;
  }
  // The item made last (null before), for tests.
  QtStatusItem* lastItem() const { return lastItem_; }

 private:
  QtStatusItem* lastItem_ = nullptr;
};

}  // namespace quintrel
