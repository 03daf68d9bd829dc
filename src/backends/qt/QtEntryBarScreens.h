#pragma once

#include "ports/EntryBarScreens.h"

namespace quintrel {

// The bar's screens from Qt: the one holding the active window, else the one under the
// pointer.
class QtEntryBarScreens : public EntryBarScreens {
 public:
  std::optional<EntryBarScreen> mainScreen() const override;
};

}  // namespace quintrel
