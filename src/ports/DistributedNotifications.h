#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"

namespace quintrel {

// Notifications between programs of one user session (the launcher protocol, the shared key
// mapping). A name and an optional text object; nothing else crosses. On Linux: D-Bus
// signals on the session bus.
class DistributedNotifications {
 public:
  using Handler = std::function<void(const std::optional<std::string>& object)>;

  virtual ~DistributedNotifications() = default;

  // Delivered later, on each observer's main queue, to the observers there are now.
  virtual void post(const std::string& name, const std::optional<std::string>& object) = 0;
  // `object` given: only notifications carrying exactly that object. The handler runs on the
  // main queue until the subscription ends.
  [[nodiscard]] virtual NotificationCenter::Subscription observe(
      const std::string& name, const std::optional<std::string>& object, Handler handler) = 0;
};

}  // namespace quintrel
