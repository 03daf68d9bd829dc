#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "keyboard/ButtonStage.h"
#include "keyboard/HidUsageTables.h"
#include "keyboard/KeyPresser.h"
#include "keyboard/KeyboardEnvironment.h"
#include "keyboard/RelaxedAtomic.h"

namespace quintrel {

class HidManager;
class HidRemap;
class Scheduler;
struct HidValue;

// What a registered key's presses are delivered to (the seek key, for one).
using ButtonReceiver = std::function<void(ButtonStage stage)>;

// Watches the keyboards below the window server and decides from the raw keys when Hyper and
// Meh are engaged, which modifier keys are held, quick presses, lone-Shift braces, Shift
// gestures for Caps Lock and the software Caps Lock remap. The listener's thread only forwards
// values; everything else runs on the main queue.
class KeyboardHID {
 public:
  // `hidThread` is the queue serving the HID run loop; null makes a "hidQueue" on first listen.
  KeyboardHID(KeyboardEnvironment& env, HidRemap& remap, Scheduler* hidThread);
  ~KeyboardHID();
  KeyboardHID(const KeyboardHID&) = delete;
  KeyboardHID& operator=(const KeyboardHID&) = delete;

  // Starts or stops listening as the settings require; `restart` starts afresh.
  void refreshListening(bool restart);
  // Whether the settings need the listener at all.
  bool isNeeded() const;
  void listen();
  void stopListening();
  bool isListening() const { return hidManager_ != nullptr; }

  // Handles one input value. Main queue.
  void process(const HidValue& value);

  void setReceiver(HidUsage usage, ButtonReceiver receiver);
  void removeReceiver(HidUsage usage);

  bool disabled() const { return disabled_.load(); }

 private:
  // A reusable main-queue task carrying one input value.
  struct ValueTask;

  void inputValue(std::uint32_t result, const HidValue& value);
  // A free value task, made when every one is in flight. Listener thread.
  ValueTask* takeValueTask();
  void giveBackValueTask(ValueTask* task);
  void keepAlive();
  void showPrivilegesAlert(const std::string& title);
  void toggleCapsLock();
  void switchCapsLockOff();
  // Ends what held keys engaged once their releases can no longer arrive: the listener stopped
  // or the front application turned the program off. Main queue.
  void releaseHeldKeys();
  // Lets go of the Command pressed for a manual Hyper keypress, if one is down.
  void releaseManualCommand();
  bool within(const Date& since, double seconds) const;
  double quickPressTimeout() const;
  void typeBrace(bool left);

  KeyboardEnvironment& env_;
  HidRemap& remap_;
  KeyPresser keyPresser_;
  Scheduler* hidThread_;
  std::unique_ptr<Scheduler> ownHidThread_;

  std::optional<Date> hyperDownTime_;
  // The keys that engaged Hyper and Meh: their release disengages them even when the settings
  // changed while they were held. The Command pressed for a manual Hyper keypress, likewise.
  std::optional<HidUsage> hyperKeyHeld_;
  std::optional<HidUsage> mehKeyHeld_;
  bool manualCommandDown_ = false;
  std::shared_ptr<HidManager> hidManager_;
  RelaxedAtomic<bool> disabled_{false};
  std::map<HidUsage, ButtonReceiver> codesToReceivers_;
  // Values reach the main queue in tasks that are used again, so that typing allocates nothing
  // once there are as many as values are ever in flight at once.
  std::mutex valueTasksMutex_;
  std::vector<std::unique_ptr<ValueTask>> valueTasks_;
  std::vector<ValueTask*> freeValueTasks_;
  Date lastListenerStart_;
  Date lastShiftDown_;
  Date leftShiftDown_;
  Date rightShiftDown_;
  // Read on the listener's thread by the keep-alive step.
  RelaxedAtomic<double> lastRunLoopExit_;
  RelaxedAtomic<bool> shouldKeepRunLoopGoing_{true};

  // Queued work checks this before touching the object.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  NotificationCenter::Subscription frontmostAppToggle_;
  NotificationCenter::Subscription presetsUpdated_;
};

}  // namespace quintrel
