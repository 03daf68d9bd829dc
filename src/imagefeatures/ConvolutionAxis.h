#pragma once

namespace quintrel {

// `both`: one pass blurring along x then y, band by band, with no intermediate texture.
enum class ConvolutionAxis { x, y, both };

}  // namespace quintrel
