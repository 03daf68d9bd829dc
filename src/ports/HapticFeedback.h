#pragma once

namespace quintrel {

// The trackpad's haptic engine.
class HapticFeedback {
 public:
  virtual ~HapticFeedback() = default;
  // One short level-change pulse, now.
  virtual void performLevelChange() = 0;
};

}  // namespace quintrel
