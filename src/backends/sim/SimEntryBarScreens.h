#pragma once

#include <optional>

#include "ports/EntryBarScreens.h"

namespace quintrel {

// The main screen as the test sets it; none until then.
class SimEntryBarScreens : public EntryBarScreens {
 public:
  std::optional<EntryBarScreen> mainScreen() const override { return main_; }
  void setMainScreen(std::optional<EntryBarScreen> screen) { main_ = std::move(screen); }

 private:
  std::optional<EntryBarScreen> main_;
};

}  // namespace quintrel
