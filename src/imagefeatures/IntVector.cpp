/*
 * Joins the components with commas in index order; an empty vector gives "<Vector []".
 */
#include "imagefeatures/IntVector.h"

namespace quintrel {

std::string IntVector::description() const {
  std::string text = "<Vector [";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(components[i]);
  }
  return text + "]";
}

}  // namespace quintrel
