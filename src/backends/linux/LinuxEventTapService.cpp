/*
 * Keeps a list of event taps and runs events through them in the order they were created. A tap
 * enters the list in its constructor and leaves it in its destructor. It starts switched off, and
 * gets events once it has both been enabled and been given a run loop source. Taps hold the list
 * weakly, so one may outlive the service.
 */
#include "backends/linux/LinuxEventTapService.h"

#include <algorithm>
#include <atomic>

namespace quintrel {

struct LinuxEventTapService::Registry {
  // Recursive because deliver holds it during callbacks, and a callback may create or destroy taps
  // on the same thread.
  std::recursive_mutex mutex;
  std::vector<Tap*> taps;
  bool permitted = true;
};

class LinuxEventTapService::Tap : public EventTap {
 public:
  Tap(std::weak_ptr<Registry> registry, EventMask::Bits mask, Callback callback)
      : registry_(std::move(registry)), mask_(mask), callback_(std::move(callback)) {
    if (auto r = registry_.lock()) {
      std::lock_guard lock(r->mutex);
      r->taps.push_back(this);
    }
  }
  ~Tap() override {
    if (auto r = registry_.lock()) {
      // Waits for a delivery running on another thread, so that thread cannot call a tap that is
      // gone.
      std::lock_guard lock(r->mutex);
      std::erase(r->taps, this);
    }
  }

  bool isEnabled() const override { return enabled_.load(); }
  void setEnabled(bool enabled) override { enabled_.store(enabled); }
  void addSourceToCurrentRunLoop() override { source_.store(true); }
  // Events are delivered on the routing thread; there is nothing to serve here.
  void runCurrentRunLoop() override {}
  void invalidateSourceAndStopRunLoop() override { source_.store(false); }
  bool hasSource() const override { return source_.load(); }

  bool live() const { return source_.load() && enabled_.load(); }
  EventMask::Bits mask() const { return mask_; }
  void call(InputEvent& event) { callback_(event.type, event); }

 private:
  std::weak_ptr<Registry> registry_;
  EventMask::Bits mask_;
  Callback callback_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> source_{false};
};

LinuxEventTapService::LinuxEventTapService() : registry_(std::make_shared<Registry>()) {}
LinuxEventTapService::~LinuxEventTapService() = default;

std::unique_ptr<EventTap> LinuxEventTapService::createSessionTap(EventMask::Bits mask,
                                                                 Callback callback) {
  {
    std::lock_guard lock(registry_->mutex);
    // Permission is checked only on creation; taps made earlier keep getting events after it is
    // withdrawn.
    if (!registry_->permitted) return nullptr;
  }
  return std::make_unique<Tap>(registry_, mask, std::move(callback));
}

void LinuxEventTapService::setPermitted(bool permitted) {
  std::lock_guard lock(registry_->mutex);
  registry_->permitted = permitted;
}

void LinuxEventTapService::deliver(InputEvent& event) {
  std::lock_guard lock(registry_->mutex);
  // By index: a callback may replace taps, and the walk must not allocate.
  for (std::size_t i = 0; i < registry_->taps.size(); ++i) {
    Tap* tap = registry_->taps[i];
    // The type is looked at afresh for each tap: if one tap rewrites it, the later taps are
    // matched against the new type.
    if (tap->live() && (tap->mask() & EventMask::bit(event.type)) != 0) tap->call(event);
  }
}

}  // namespace quintrel
