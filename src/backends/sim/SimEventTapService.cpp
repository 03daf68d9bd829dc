/*
 * Models taps as objects that enter themselves in a shared registry when created and leave it when
 * destroyed. The service walks that registry to pass events through or to switch taps off, while
 * the caller owns the taps. A new tap hears nothing until it has both a source and been enabled.
 * Callbacks run synchronously inside deliver and disableTaps and may create or destroy other taps
 * meanwhile.
 */
#include "backends/sim/SimEventTapService.h"

#include <algorithm>

namespace quintrel {

// Holds plain pointers in order of creation; each tap removes its own in its destructor.
struct SimEventTapService::Registry {
  std::vector<Tap*> taps;
};

class SimEventTapService::Tap : public EventTap {
 public:
  // The registry is held weakly, so a tap that outlives the service finds it gone and skips the
  // removal.
  Tap(std::weak_ptr<Registry> registry, EventMask::Bits mask, Callback callback)
      : registry_(std::move(registry)), mask_(mask), callback_(std::move(callback)) {
    if (auto r = registry_.lock()) r->taps.push_back(this);
  }
  ~Tap() override {
    if (auto r = registry_.lock()) std::erase(r->taps, this);
  }

  bool isEnabled() const override { return enabled_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  void addSourceToCurrentRunLoop() override { source_ = true; }
  // Returns at once instead of blocking, since deliver calls the callbacks directly.
  void runCurrentRunLoop() override {}
  void invalidateSourceAndStopRunLoop() override { source_ = false; }
  bool hasSource() const override { return source_; }

  bool live() const { return source_ && enabled_; }
  EventMask::Bits mask() const { return mask_; }
  void call(EventType type, InputEvent& event) { callback_(type, event); }

 private:
  std::weak_ptr<Registry> registry_;
  EventMask::Bits mask_;
  Callback callback_;
  bool enabled_ = false;
  bool source_ = false;
};

SimEventTapService::SimEventTapService() : registry_(std::make_shared<Registry>()) {}
SimEventTapService::~SimEventTapService() = default;

std::unique_ptr<EventTap> SimEventTapService::createSessionTap(EventMask::Bits mask,
                                                               Callback callback) {
  // A refused request returns null and is not counted in created_.
  if (!permitted_) return nullptr;
  ++created_;
  return std::make_unique<Tap>(registry_, mask, std::move(callback));
}

void SimEventTapService::deliver(InputEvent& event) {
  // A callback may replace taps; walk a snapshot and skip taps that went away.
  const std::vector<Tap*> snapshot = registry_->taps;
  for (Tap* tap : snapshot) {
    // The pointer is looked up before it is used, because a tap destroyed by an earlier callback
    // is still in the snapshot. Taps added during the walk are not in it and first see the next
    // event.
    if (std::find(registry_->taps.begin(), registry_->taps.end(), tap) == registry_->taps.end()) {
      continue;
    }
    // The type is read again for each tap, so if one tap changes it, later taps are chosen by the
    // new type.
    if (tap->live() && (tap->mask() & EventMask::bit(event.type)) != 0) {
      tap->call(event.type, event);
    }
  }
}

void SimEventTapService::disableTaps(EventType reason) {
  const std::vector<Tap*> snapshot = registry_->taps;
  for (Tap* tap : snapshot) {
    if (std::find(registry_->taps.begin(), registry_->taps.end(), tap) == registry_->taps.end()) {
      continue;
    }
    // Only live taps are told; one already disabled or without a source gets no second notice.
    if (!tap->live()) continue;
    // Switched off before the call, so a callback that enables its tap again has the last word.
    tap->setEnabled(false);
    InputEvent pseudo;
    pseudo.type = reason;
    // The mask is not consulted: the reason reaches the tap even if it never asked for that type.
    tap->call(reason, pseudo);
  }
}

int SimEventTapService::liveSourceCount() const {
  return static_cast<int>(std::count_if(registry_->taps.begin(), registry_->taps.end(),
                                        [](const Tap* tap) { return tap->hasSource(); }));
}

EventMask::Bits SimEventTapService::liveMask() const {
  // Walks from the newest tap back. A disabled tap still counts here, as only its source is
  // checked.
  for (auto it = registry_->taps.rbegin(); it != registry_->taps.rend(); ++it) {
    if ((*it)->hasSource()) return (*it)->mask();
  }
  return 0;
}

bool SimEventTapService::anyEnabled() const {
  return std::any_of(registry_->taps.begin(), registry_->taps.end(),
                     [](const Tap* tap) { return tap->live(); });
}

}  // namespace quintrel
