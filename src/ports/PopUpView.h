#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ports/ControlView.h"

namespace quintrel {

struct PopUpItem {
  std::string title;
  std::int64_t tag = 0;
  friend bool operator==(const PopUpItem&, const PopUpItem&) = default;
};

// A pop-up button whose items carry integer tags. The toolkit changes the selection when the
// user picks an item, then calls the controller's action, which reads it.
class PopUpView : public ControlView {
 public:
  virtual void setItems(const std::vector<PopUpItem>& items) = 0;
  // Selects the first item with this tag; false (and nothing selected) when none has it.
  virtual bool selectItem(std::int64_t tag) = 0;
  virtual std::optional<std::int64_t> selectedTag() const = 0;
  // Puts the check mark on the items with this tag and takes it off all others; none clears.
  virtual void setCheckedTag(std::optional<std::int64_t> tag) = 0;
};

}  // namespace quintrel
