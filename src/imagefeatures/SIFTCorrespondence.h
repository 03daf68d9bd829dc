/*
 * Holds an accepted match: copies of both descriptors and their distance.
 */
#pragma once

#include "imagefeatures/SIFTDescriptor.h"

namespace quintrel {

struct SIFTCorrespondence {
  SIFTDescriptor source;
  SIFTDescriptor target;
  float featureDistance = 0;
};

}  // namespace quintrel
