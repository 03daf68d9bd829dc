/*
 * Keeps a set of the attached keyboards and announces changes to it. Device callbacks come from a
 * run loop on a global-queue worker, reduce the device to its identity and hand that to the main
 * queue, where the set is changed before the notification goes out. Queued work holds a weak
 * reference to lifetime_ and gives up once the listener is gone.
 */
#include "keyboard/KeyboardListener.h"

#include "base/Runtime.h"
#include "logging/Logging.h"
#include "ports/HidSystem.h"
#include "settings/Defaults.h"

namespace quintrel {

KeyboardListener::KeyboardListener(KeyboardEnvironment& env) : env_(env) {}

KeyboardListener::~KeyboardListener() {
  if (ioHidManager_) ioHidManager_->close();
}

std::optional<KeyboardDevice> KeyboardListener::identify(const HidDevice& device) {
  const auto vendor = device.integerProperty("VendorID");
  const auto product = device.integerProperty("ProductID");
  const auto location = device.unsignedProperty("LocationID");
  if (!vendor || !product || !location) return std::nullopt;
  return KeyboardDevice{*vendor, *product, *location};
}

void KeyboardListener::start() {
  if (listening_) return;
  listening_ = true;
  std::shared_ptr<HidManager> manager = env_.hid.createManager();
  // Usage page 1 with usage 6 is Generic Desktop, Keyboard in the HID standard.
  manager->setDeviceMatching({1, 6});
  std::weak_ptr<int> alive = lifetime_;
  manager->setDeviceCallbacks(
      [this, alive](const HidDevice& device) {
        if (!alive.expired()) deviceMatched(device);
      },
      [this, alive](const HidDevice& device) {
        if (!alive.expired()) deviceRemoved(device);
      });
  manager->open();
  ioHidManager_ = manager;
  HidSystem& hid = env_.hid;
  // The run call occupies this worker for as long as the loop runs. The task captures the manager
  // itself rather than this, so the manager stays alive while its loop is being served.
  env_.runtime.globalQueue().async([manager, &hid] {
    manager->scheduleWithCurrentRunLoop();
    hid.currentRunLoop().run();
  });
}

// Both callbacks arrive on the manager's thread; the set of devices is kept on the main queue.
void KeyboardListener::deviceMatched(const HidDevice& device) {
  const auto keyboard = identify(device);
  if (!keyboard) return;
  std::weak_ptr<int> alive = lifetime_;
  env_.runtime.mainQueue().async([this, alive, keyboard = *keyboard] {
    // A device reported twice with the same identity is dropped here, so it brings neither a
    // second log line nor a second notification.
    if (alive.expired() || keyboardDevices_.count(keyboard)) return;
    env_.logging.info("Detected keyboard: " + keyboard.description());
    keyboardDevices_.insert(keyboard);
    // A negative setting counts as no delay: -3 gives 0 seconds, 5 gives 5.
    const double delay = std::max<std::int64_t>(0, env_.defaults.keyboardConnectionDelay().value());
    Runtime& runtime = env_.runtime;
    // The delayed post uses only the runtime, so it needs no lifetime check, and it goes out even
    // if the keyboard has left in the meantime.
    runtime.mainQueue().asyncAfter(Duration(delay), [&runtime] {
      runtime.notifications().post("keyboardAddedOrRemoved");
    });
  });
}

void KeyboardListener::deviceRemoved(const HidDevice& device) {
  const auto keyboard = identify(device);
  if (!keyboard) return;
  std::weak_ptr<int> alive = lifetime_;
  env_.runtime.mainQueue().async([this, alive, keyboard = *keyboard] {
    if (alive.expired()) return;
    // Erasing an identity that is not in the set does nothing, and the notification is still
    // posted.
    keyboardDevices_.erase(keyboard);
    env_.runtime.notifications().post("keyboardAddedOrRemoved");
  });
}

}  // namespace quintrel
