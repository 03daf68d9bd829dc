#pragma once

#include "base/Clock.h"

namespace quintrel {

class SystemClock : public Clock {
 public:
  Date now() const override;
  std::uint64_t uptimeMilliseconds() const override;
};

}  // namespace quintrel
