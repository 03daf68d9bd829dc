#pragma once

#include <string>

#include "ports/ControlView.h"

namespace quintrel {

// Shows one of the application's images by name ("capslockTemplate").
class ImageView : public ControlView {
 public:
  virtual void setImageName(const std::string& name) = 0;
};

}  // namespace quintrel
