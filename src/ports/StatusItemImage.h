#pragma once

#include <string>

namespace quintrel {

// The status item's picture. Names are template image names ("StatusTemplate",
// "HyperStatusTemplate", "altStatusTemplate"). Called on the main thread.
class StatusItemImage {
 public:
  virtual ~StatusItemImage() = default;
  virtual void setImage(const std::string& name) = 0;
};

}  // namespace quintrel
