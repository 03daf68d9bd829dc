#pragma once

namespace quintrel {

// Where a touch came from: the window system's gesture events or raw multitouch frames.
enum class TouchOrigin { nsEvent, mtEvent };

}  // namespace quintrel
