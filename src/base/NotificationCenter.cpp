#include "base/NotificationCenter.h"

#include <vector>

namespace quintrel {

struct NotificationCenter::Subscription::Registry {
  struct Entry {
    std::string name;
    std::shared_ptr<Handler> handler;
  };
  std::mutex mutex;
  std::uint64_t nextToken = 1;
  std::map<std::uint64_t, Entry> entries;  // token order is subscription order
};

NotificationCenter::Subscription::Subscription(Subscription&& other) noexcept
    : registry_(std::move(other.registry_)), token_(other.token_) {
  other.registry_.reset();
}

NotificationCenter::Subscription& NotificationCenter::Subscription::operator=(
    Subscription&& other) noexcept {
  if (this != &other) {
    cancel();
    registry_ = std::move(other.registry_);
    token_ = other.token_;
    other.registry_.reset();
  }
  return *this;
}

NotificationCenter::Subscription::~Subscription() { cancel(); }

void NotificationCenter::Subscription::cancel() {
  if (auto registry = registry_.lock()) {
    std::lock_guard lock(registry->mutex);
    registry->entries.erase(token_);
  }
  registry_.reset();
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Subscription::Registry>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Subscription NotificationCenter::subscribe(const std::string& name,
                                                               Handler handler) {
  std::lock_guard lock(registry_->mutex);
  const auto token = registry_->nextToken++;
  registry_->entries.emplace(
      token, Subscription::Registry::Entry{name, std::make_shared<Handler>(std::move(handler))});
  return Subscription(registry_, token);
}

void NotificationCenter::post(const std::string& name, std::any object) const {
  // Snapshot the handlers so they run without the lock and may change subscriptions. A
  // handler cancelled by an earlier one in the same delivery is skipped.
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> targets;
  {
    std::lock_guard lock(registry_->mutex);
    for (const auto& [token, entry] : registry_->entries) {
      if (entry.name == name) targets.emplace_back(token, entry.handler);
    }
  }
  const Notification notification{name, std::move(object)};
  for (const auto& [token, handler] : targets) {
    {
      std::lock_guard lock(registry_->mutex);
      if (!registry_->entries.contains(token)) continue;
    }
    (*handler)(notification);
  }
}

}  // namespace quintrel
