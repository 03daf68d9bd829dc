#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quintrel {

struct Notification {
  std::string name;
  std::any object;  // empty when the poster sent no payload
};

// In-process publish/subscribe by name. Delivery is synchronous on the posting thread; a
// handler may subscribe or unsubscribe (itself included) while it runs.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  // Unsubscribes when destroyed. Outliving the centre is harmless.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    void cancel();
    bool active() const { return !registry_.expired(); }

   private:
    friend class NotificationCenter;
    struct Registry;
    Subscription(std::weak_ptr<Registry> registry, std::uint64_t token)
        : registry_(std::move(registry)), token_(token) {}

    std::weak_ptr<Registry> registry_;
    std::uint64_t token_ = 0;
  };

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  [[nodiscard]] Subscription subscribe(const std::string& name, Handler handler);
  void post(const std::string& name, std::any object = {}) const;

 private:
  std::shared_ptr<Subscription::Registry> registry_;
};

}  // namespace quintrel
