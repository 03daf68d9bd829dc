/*
 * Remembers the name of the image last set, loading nothing, so a test can check which one was
 * chosen.
 */
#pragma once

#include <string>

#include "backends/sim/SimControlBase.h"
#include "ports/ImageView.h"

namespace quintrel {

class SimImageView : public SimControlBase<ImageView> {
 public:
  void setImageName(const std::string& name) override { name_ = name; }
  const std::string& imageName() const { return name_; }

 private:
  std::string name_;
};

}  // namespace quintrel
