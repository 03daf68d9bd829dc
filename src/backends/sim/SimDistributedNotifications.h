#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Scheduler.h"
#include "ports/DistributedNotifications.h"

namespace quintrel {

// An in-process session bus: every program of a test (the application, its launcher, another
// copy of the program) shares one. Each observer present at posting gets the notification
// later on the delivery queue, as programs get them on their main run loops.
class SimDistributedNotifications : public DistributedNotifications {
 public:
  struct Posted {
    std::string name;
    std::optional<std::string> object;
    bool operator==(const Posted&) const = default;
  };

  explicit SimDistributedNotifications(Scheduler& deliveryQueue) : queue_(deliveryQueue) {}

  void post(const std::string& name, const std::optional<std::string>& object) override;
  NotificationCenter::Subscription observe(const std::string& name,
                                           const std::optional<std::string>& object,
                                           Handler handler) override;

  // Everything posted, in order.
  std::vector<Posted> posted() const;
  // The names posted, in order.
  std::vector<std::string> postedNames() const;

 private:
  Scheduler& queue_;
  NotificationCenter center_;
  mutable std::mutex mutex_;
  std::vector<Posted> posted_;
};

}  // namespace quintrel
