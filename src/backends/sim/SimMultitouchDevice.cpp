/*
 * Hands simulated contact frames to registered callbacks on the thread that calls sendFrame. The
 * mutex guards the callback table, not the frame counter or the recorded start modes.
 */
#include "backends/sim/SimMultitouchDevice.h"

namespace quintrel {

std::uint64_t SimMultitouchDevice::registerContactFrameCallback(ContactFrameCallback callback,
                                                                void* context) {
  std::lock_guard lock(mutex_);
  const std::uint64_t token = nextToken_++;
  callbacks_[token] = Registration{std::move(callback), context};
  return token;
}

void SimMultitouchDevice::unregisterContactFrameCallback(std::uint64_t token) {
  std::lock_guard lock(mutex_);
  callbacks_.erase(token);
}

std::int32_t SimMultitouchDevice::start(std::int32_t mode) {
  startModes_.push_back(mode);
  return startResult_;
}

void SimMultitouchDevice::sendFrame(const std::vector<MTTouch>& contacts, double timestamp,
                                    std::optional<void*> overrideContext) {
  std::map<std::uint64_t, Registration> callbacks;
  {
    std::lock_guard lock(mutex_);
    // Callbacks run on a copy with the lock released, so one may register or unregister without
    // deadlock. One removed during delivery can still receive this frame.
    callbacks = callbacks_;
  }
  const std::int32_t frame = ++frame_;
  for (auto& [token, r] : callbacks) {
    // An override that holds a null pointer still counts as a value and replaces the registered
    // context.
    r.callback(this, contacts.data(), static_cast<std::int32_t>(contacts.size()), timestamp,
               frame, overrideContext.value_or(r.context));
  }
}

std::size_t SimMultitouchDevice::callbackCount() const {
  std::lock_guard lock(mutex_);
  return callbacks_.size();
}

}  // namespace quintrel
