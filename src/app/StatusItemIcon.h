#pragma once

#include "app/StatusItem.h"
#include "ports/StatusItemImage.h"

namespace quintrel {

// The status item as the input paths see it: they swap its picture while Hyper is engaged.
class StatusItemIcon : public StatusItemImage {
 public:
  explicit StatusItemIcon(StatusItem& item) : item_(item) {}
  void setImage(const std::string& name) override { item_.setImage(name); }

 private:
  StatusItem& item_;
};

}  // namespace quintrel
