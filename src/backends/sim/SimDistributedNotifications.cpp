/*
 * Records each post, then passes it to subscriptions that filter by object and queue the handler
 * call. The handler therefore runs from the delivery queue, not inside post.
 */
#include "backends/sim/SimDistributedNotifications.h"

#include <memory>

namespace quintrel {

void SimDistributedNotifications::post(const std::string& name,
                                       const std::optional<std::string>& object) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back({name, object});
  }
  // Outside the lock, so code reached from here can call posted(). The object must stay an
  // optional string, the exact type the cast in observe looks for.
  center_.post(name, object);
}

NotificationCenter::Subscription SimDistributedNotifications::observe(
    const std::string& name, const std::optional<std::string>& object, Handler handler) {
  // The subscription owns the handler; a delivery still queued when it ends finds it gone.
  auto owned = std::make_shared<Handler>(std::move(handler));
  return center_.subscribe(name, [this, owned, object](const Notification& note) {
    const auto* carried = std::any_cast<std::optional<std::string>>(&note.object);
    std::optional<std::string> sent = carried ? *carried : std::nullopt;
    // An observer without an object accepts every post of the name; one for "a" skips both "b" and
    // a post with no object.
    if (object && sent != object) return;
    std::weak_ptr<Handler> weak = owned;
    queue_.async([weak, sent] {
      if (auto live = weak.lock()) (*live)(sent);
    });
  });
}

std::vector<SimDistributedNotifications::Posted> SimDistributedNotifications::posted() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

std::vector<std::string> SimDistributedNotifications::postedNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const Posted& p : posted_) names.push_back(p.name);
  return names;
}

}  // namespace quintrel
