#include "logging/WindowDestination.h"

namespace quintrel {

void WindowDestination::write(const LogEntry&, const std::string& line) {
  // The window and its controller belong to the main queue; look at them only there.
  std::weak_ptr<BaseDestination> weak = weak_from_this();
  runtime_.mainQueue().async([weak = std::move(weak), line] {
    const auto self = std::static_pointer_cast<WindowDestination>(weak.lock());
    if (!self) return;
    LogWindowController* window = self->logWindowController;
    if (window && window->isOpen()) window->contentViewController().append(line);
  });
}

}  // namespace quintrel
