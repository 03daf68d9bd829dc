#pragma once

#include <string>
#include <vector>

#include "ports/StatusItemImage.h"

namespace quintrel {

// Records every image the program shows, in order.
class SimStatusItemImage : public StatusItemImage {
 public:
  void setImage(const std::string& name) override { images_.push_back(name); }

  const std::vector<std::string>& images() const { return images_; }
  const std::string& current() const;

 private:
  std::vector<std::string> images_;
};

}  // namespace quintrel
