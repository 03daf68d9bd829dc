#pragma once

#include <cstdint>

namespace quintrel {

// What a key receiver is told. The HID listener produces only down and up.
enum class ButtonStage { down, up, downUp };

// A HID value of 1 is a press; anything else is a release.
constexpr ButtonStage buttonStageForValue(std::int64_t value) {
  return value == 1 ? ButtonStage::down : ButtonStage::up;
}

}  // namespace quintrel
