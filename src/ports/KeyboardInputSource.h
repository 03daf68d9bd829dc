#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quintrel {

// The selected keyboard input source ("com.apple.keylayout.Colemak" and the like).
class KeyboardInputSource {
 public:
  virtual ~KeyboardInputSource() = default;
  // None when there is no text input context or it names no source.
  virtual std::optional<std::string> selectedInputSourceId() const = 0;
  // Called on the main queue whenever the selected source changes; one handler.
  virtual void setChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace quintrel
