/*
 * Connects managers, devices and one run loop. Managers enter themselves in the shared State on
 * creation and leave it on destruction; adding, removing or sending a value from a device then
 * calls each manager that is open, scheduled and matches the device's kind. Since such a callback
 * may destroy managers or change the lists, the loops walk copies and check that a manager is
 * still listed before touching it. The run loop is only a flag with observers: run returns at
 * once, and exitRunLoop ends it.
 */
#include "backends/sim/SimHidSystem.h"

#include <algorithm>

namespace quintrel {

// Managers are plain pointers owned by whoever created them, while devices are shared and kept
// with the kind they were added under.
struct SimHidSystem::State {
  struct Device {
    std::shared_ptr<const HidDevice> device;
    HidDeviceMatching kind;
  };
  std::vector<Manager*> managers;
  std::vector<Device> devices;
  bool contains(const Manager* manager) const {
    return std::find(managers.begin(), managers.end(), manager) != managers.end();
  }
};

class SimHidSystem::Loop : public InputRunLoop {
 public:
  void addExitObserver(std::function<void()> observer) override {
    observers_.push_back(std::move(observer));
  }
  void removeExitObservers() override { observers_.clear(); }
  // Marks the loop as running and returns, so the test's thread goes on and can deliver events.
  void run() override {
    running_ = true;
    ++runs_;
  }
  bool isWaiting() const override { return running_; }

  void exit() {
    // Observers hear one exit per run; a second exit without a new run does nothing.
    if (!running_) return;
    // Cleared before the observers run, so one that starts the loop again leaves it running.
    running_ = false;
    // An observer may add or remove observers, which would upset a walk over the member itself.
    const auto observers = observers_;
    for (const auto& observer : observers) observer();
  }
  bool running() const { return running_; }
  int runs() const { return runs_; }

 private:
  std::vector<std::function<void()>> observers_;
  bool running_ = false;
  int runs_ = 0;
};

class SimHidSystem::Manager : public HidManager {
 public:
  // State is held weakly and may be gone by the time the manager is destroyed, but system_ is a
  // plain reference, so open needs the system alive.
  Manager(SimHidSystem& system, std::weak_ptr<State> state)
      : system_(system), state_(std::move(state)) {
    if (auto s = state_.lock()) s->managers.push_back(this);
  }
  ~Manager() override {
    if (auto s = state_.lock()) std::erase(s->managers, this);
  }

  void setDeviceMatching(const HidDeviceMatching& matching) override { matching_ = matching; }
  void setInputValueCallback(ValueCallback callback) override { valueCallback_ = callback; }
  void setDeviceCallbacks(DeviceCallback matched, DeviceCallback removed) override {
    matched_ = std::move(matched);
    removed_ = std::move(removed);
  }
  HidResult open() override {
    // Set whatever the result, so after a failed open the manager still counts in openCount until
    // close.
    open_ = true;
    return system_.openResult_;
  }
  void close() override { open_ = false; }
  void scheduleWithCurrentRunLoop() override {
    // Scheduling again has no effect, so devices are not announced twice.
    if (scheduled_) return;
    scheduled_ = true;
    // Devices already present are reported as matched once the manager runs.
    if (auto s = state_.lock()) {
      // Announced only if open came first; opening after scheduling does not bring up the devices
      // already present. The copy lets a callback add or remove devices.
      const auto devices = s->devices;
      for (const auto& d : devices) {
        // The previous callback may have destroyed this manager, so this check comes before any
        // member is read.
        if (!s->contains(this)) return;
        if (listening() && matches(d.kind) && matched_) matched_(*d.device);
      }
    }
  }
  void unscheduleFromCurrentRunLoop() override { scheduled_ = false; }

  bool listening() const { return open_ && scheduled_; }
  bool matches(const HidDeviceMatching& kind) const {
    return kind.deviceUsagePage == matching_.deviceUsagePage &&
           kind.deviceUsage == matching_.deviceUsage;
  }
  bool isOpen() const { return open_; }
  bool isScheduled() const { return scheduled_; }
  void value(HidResult result, const HidValue& v) {
    if (valueCallback_) valueCallback_(result, v);
  }
  void deviceMatched(const HidDevice& d) {
    if (matched_) matched_(d);
  }
  void deviceRemoved(const HidDevice& d) {
    if (removed_) removed_(d);
  }

 private:
  SimHidSystem& system_;
  std::weak_ptr<State> state_;
  HidDeviceMatching matching_;
  ValueCallback valueCallback_;
  DeviceCallback matched_;
  DeviceCallback removed_;
  bool open_ = false;
  bool scheduled_ = false;
};

SimHidSystem::SimHidSystem() : state_(std::make_shared<State>()), loop_(std::make_unique<Loop>()) {}
// Defined here because destroying loop_ needs the full Loop type, which the header only declares.
SimHidSystem::~SimHidSystem() = default;

std::unique_ptr<HidManager> SimHidSystem::createManager() {
  ++created_;
  return std::make_unique<Manager>(*this, state_);
}

InputRunLoop& SimHidSystem::currentRunLoop() { return *loop_; }

void SimHidSystem::addDevice(std::shared_ptr<const HidDevice> device, HidDeviceMatching kind) {
  // Stored before anyone is told. A manager created and scheduled inside a callback is not in the
  // copy below and learns of the device from its own scheduling.
  state_->devices.push_back({device, kind});
  const auto managers = state_->managers;
  for (Manager* m : managers) {
    if (state_->contains(m) && m->listening() && m->matches(kind)) m->deviceMatched(*device);
  }
}

void SimHidSystem::removeDevice(const std::shared_ptr<const HidDevice>& device) {
  auto it = std::find_if(state_->devices.begin(), state_->devices.end(),
                         [&](const State::Device& d) { return d.device == device; });
  if (it == state_->devices.end()) return;
  // Copied out first, as the erase makes the iterator invalid.
  const HidDeviceMatching kind = it->kind;
  state_->devices.erase(it);
  const auto managers = state_->managers;
  for (Manager* m : managers) {
    if (state_->contains(m) && m->listening() && m->matches(kind)) m->deviceRemoved(*device);
  }
}

void SimHidSystem::deliverValue(const HidValue& value) {
  // Used when the value's device is not in the list; otherwise the kind it was added under
  // replaces it.
  HidDeviceMatching kind{1, 6};
  for (const auto& d : state_->devices) {
    if (d.device == value.device) kind = d.kind;
  }
  const auto managers = state_->managers;
  for (Manager* m : managers) {
    // A failed read takes the same path: the manager gets the value together with the non-zero
    // result and must check it.
    if (state_->contains(m) && m->listening() && m->matches(kind)) m->value(valueResult_, value);
  }
}

void SimHidSystem::exitRunLoop() { loop_->exit(); }

int SimHidSystem::openCount() const {
  return static_cast<int>(std::count_if(state_->managers.begin(), state_->managers.end(),
                                        [](const Manager* m) { return m->isOpen(); }));
}

int SimHidSystem::scheduledCount() const {
  // Counts managers that are both open and scheduled; one scheduled while closed is left out.
  return static_cast<int>(std::count_if(state_->managers.begin(), state_->managers.end(),
                                        [](const Manager* m) { return m->listening(); }));
}

bool SimHidSystem::runLoopRunning() const { return loop_->running(); }
int SimHidSystem::runLoopRuns() const { return loop_->runs(); }

}  // namespace quintrel
