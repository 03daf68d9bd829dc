#pragma once

namespace quintrel {

enum class ConvolutionAxis { x, y };

}  // namespace quintrel
