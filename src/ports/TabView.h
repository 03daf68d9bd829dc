#pragma once

#include <string>

namespace quintrel {

// The preferences window's tab view: one item per tab, switched by the sidebar.
class TabView {
 public:
  virtual ~TabView() = default;
  virtual int itemCount() const = 0;
  virtual void selectItem(int index) = 0;
  // The item's label from the interface description; may be empty.
  virtual std::string itemLabel(int index) const = 0;
};

}  // namespace quintrel
