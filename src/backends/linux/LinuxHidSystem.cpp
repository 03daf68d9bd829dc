/*
 * Tells HID managers about keyboards and their input values. Managers and devices sit in one
 * shared state under one lock, which is held while callbacks run. Devices come in through
 * addDevice and are reported to the managers listening then; a manager scheduled later is told of
 * those already there. Values go straight through to the listening managers and are not stored.
 * Managers hold the state weakly and may outlive the system.
 */
#include "backends/linux/LinuxHidSystem.h"

#include <algorithm>

namespace quintrel {

namespace {
constexpr HidDeviceMatching kKeyboards{1, 6};
}  // namespace

struct LinuxHidSystem::State {
  // Recursive because callbacks run under it and may call back into a manager or the system on the
  // same thread.
  mutable std::recursive_mutex mutex;
  std::vector<Manager*> managers;
  std::vector<std::shared_ptr<const HidDevice>> devices;
  bool permitted = true;
  // Compares addresses without following the pointer, so it can be asked about a manager that has
  // been destroyed.
  bool contains(const Manager* manager) const {
    return std::find(managers.begin(), managers.end(), manager) != managers.end();
  }
};

class LinuxHidSystem::Loop : public InputRunLoop {
 public:
  void addExitObserver(std::function<void()> observer) override {
    std::lock_guard lock(mutex_);
    observers_.push_back(std::move(observer));
  }
  void removeExitObservers() override {
    std::lock_guard lock(mutex_);
    observers_.clear();
  }
  // Returns at once instead of blocking: it only marks the loop as running, which isWaiting then
  // reports.
  void run() override {
    std::lock_guard lock(mutex_);
    running_ = true;
  }
  bool isWaiting() const override {
    std::lock_guard lock(mutex_);
    return running_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> observers_;
  bool running_ = false;
};

class LinuxHidSystem::Manager : public HidManager {
 public:
  explicit Manager(std::weak_ptr<State> state) : state_(std::move(state)) {
    if (auto s = state_.lock()) {
      std::lock_guard lock(s->mutex);
      s->managers.push_back(this);
    }
  }
  ~Manager() override {
    if (auto s = state_.lock()) {
      std::lock_guard lock(s->mutex);
      std::erase(s->managers, this);
    }
  }

  void setDeviceMatching(const HidDeviceMatching& matching) override {
    withLock([&] { matching_ = matching; });
  }
  void setInputValueCallback(ValueCallback callback) override {
    withLock([&] { valueCallback_ = std::move(callback); });
  }
  void setDeviceCallbacks(DeviceCallback matched, DeviceCallback removed) override {
    withLock([&] {
      matched_ = std::move(matched);
      removed_ = std::move(removed);
    });
  }
  HidResult open() override {
    auto s = state_.lock();
    if (!s) return kHidNotPermitted;
    std::lock_guard lock(s->mutex);
    open_ = true;
    return s->permitted ? kHidSuccess : kHidNotPermitted;
  }
  void close() override { withLock([&] { open_ = false; }); }
  // Matching, callbacks and open must come before this call. A manager not yet listening here is
  // not told about the devices already there, and a later open does not make up for it.
  void scheduleWithCurrentRunLoop() override {
    auto s = state_.lock();
    if (!s) return;
    std::lock_guard lock(s->mutex);
    // A second call changes nothing, so the devices are not reported twice.
    if (scheduled_) return;
    scheduled_ = true;
    // Keyboards already there are reported as matched once the manager runs.
    const auto devices = s->devices;
    // Walks a copy, since a callback may add or remove devices; the copy also keeps the devices
    // alive meanwhile.
    for (const auto& device : devices) {
      // A callback may have destroyed this manager, so this is checked before any member is
      // touched again.
      if (!s->contains(this)) return;
      if (listening() && matched_) matched_(*device);
    }
  }
  void unscheduleFromCurrentRunLoop() override { withLock([&] { scheduled_ = false; }); }

  // A manager must be open, scheduled and matching exactly the keyboard usage; with another
  // matching it gets neither devices nor values.
  bool listening() const { return open_ && scheduled_ && matching_.deviceUsagePage == kKeyboards.deviceUsagePage && matching_.deviceUsage == kKeyboards.deviceUsage; }
  void value(const HidValue& v) {
    if (valueCallback_) valueCallback_(kHidSuccess, v);
  }
  void deviceMatched(const HidDevice& d) {
    if (matched_) matched_(d);
  }
  void deviceRemoved(const HidDevice& d) {
    if (removed_) removed_(d);
  }

 private:
  template <typename F>
  void withLock(F&& f) {
    if (auto s = state_.lock()) {
      std::lock_guard lock(s->mutex);
      f();
    } else {
      // With the system gone there is no lock left to take and nothing that delivers, so the
      // setting is just stored.
      f();
    }
  }

  std::weak_ptr<State> state_;
  HidDeviceMatching matching_;
  ValueCallback valueCallback_;
  DeviceCallback matched_;
  DeviceCallback removed_;
  bool open_ = false;
  bool scheduled_ = false;
};

LinuxHidSystem::LinuxHidSystem()
    : state_(std::make_shared<State>()), loop_(std::make_unique<Loop>()) {}
LinuxHidSystem::~LinuxHidSystem() = default;

std::unique_ptr<HidManager> LinuxHidSystem::createManager() {
  return std::make_unique<Manager>(state_);
}

InputRunLoop& LinuxHidSystem::currentRunLoop() { return *loop_; }

// Changes what later open calls return; managers already open go on as before.
void LinuxHidSystem::setPermitted(bool permitted) {
  std::lock_guard lock(state_->mutex);
  state_->permitted = permitted;
}

void LinuxHidSystem::addDevice(std::shared_ptr<const HidDevice> device) {
  std::lock_guard lock(state_->mutex);
  state_->devices.push_back(device);
  const auto managers = state_->managers;
  for (Manager* m : managers) {
    // The list is a copy and may hold managers destroyed by an earlier callback, so contains must
    // come before the pointer is used.
    if (state_->contains(m) && m->listening()) m->deviceMatched(*device);
  }
}

void LinuxHidSystem::removeDevice(const std::shared_ptr<const HidDevice>& device) {
  std::lock_guard lock(state_->mutex);
  // Devices are told apart by pointer, so the object given to addDevice is needed here; an unknown
  // one is ignored.
  auto it = std::find(state_->devices.begin(), state_->devices.end(), device);
  if (it == state_->devices.end()) return;
  // Removed before the callbacks run, so a manager scheduled from one of them is not told of a
  // device that has left.
  state_->devices.erase(it);
  const auto managers = state_->managers;
  for (Manager* m : managers) {
    if (state_->contains(m) && m->listening()) m->deviceRemoved(*device);
  }
}

void LinuxHidSystem::deliverValue(const HidValue& value) {
  std::lock_guard lock(state_->mutex);
  // Managers are few and rarely change; walking them by index keeps delivery allocation-free
  // while a callback adds or removes one.
  for (std::size_t i = 0; i < state_->managers.size(); ++i) {
    Manager* m = state_->managers[i];
    // Checked at the moment of delivery, so a manager closed by an earlier callback no longer gets
    // this value.
    if (m->listening()) m->value(value);
  }
}

bool LinuxHidSystem::anyListening() const {
  std::lock_guard lock(state_->mutex);
  return std::any_of(state_->managers.begin(), state_->managers.end(),
                     [](const Manager* m) { return m->listening(); });
}

}  // namespace quintrel
