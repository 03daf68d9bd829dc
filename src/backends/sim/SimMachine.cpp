/*
 * Turns physical key and mouse input into application events and keeps a timed transcript of what
 * happened. A key goes to the HID listeners first, then through the driver mapping, and finally
 * through toApplications, which posted events and Caps Lock writes also use. Modifier flags are
 * not stored but worked out from the keys held, so pressed_ must be updated before an event's
 * flags are computed.
 */
#include "backends/sim/SimMachine.h"

#include <cstdio>

#include "base/Runtime.h"
#include "keyboard/UsKeyLayout.h"

namespace quintrel {
namespace {

constexpr HidDeviceMatching kKeyboardKind{1, 6};
constexpr VirtualKeyCode kFnKeyCode = 63;

const char* typeName(EventType type) {
  switch (type) {
    case EventType::keyDown: return "keydown";
    case EventType::keyUp: return "keyup";
    case EventType::flagsChanged: return "flagschanged";
    case EventType::leftMouseDown: return "leftmousedown";
    case EventType::leftMouseUp: return "leftmouseup";
    case EventType::rightMouseDown: return "rightmousedown";
    case EventType::rightMouseUp: return "rightmouseup";
    case EventType::otherMouseDown: return "othermousedown";
    case EventType::otherMouseUp: return "othermouseup";
    default: return nullptr;
  }
}

}  // namespace

SimMachine::SimMachine(ManualRuntime& runtime)
    : runtime_(runtime), inputSource_(runtime.mainQueue()) {
  // These callbacks capture this, so the machine must stay at one address while they are
  // installed.
  poster_.setSink([this](const InputEvent& event) { toApplications(event); });
  poster_.setModifierState([this] { return currentFlags(); });
  services_.setWriteObserver([this](const std::vector<KeyMappingEntry>& mapping) {
    const std::string list = describeKeyMapping(mapping);
    observe(list.empty() ? "keymap" : "keymap " + list);
  });
  capsLock_.setObserver([this](bool on) { observe(on ? "capslock on" : "capslock off"); });
  capsLock_.setWriteObserver([this] {
    InputEvent event;
    event.type = EventType::flagsChanged;
    event.keyCode = KeyCode::capsLock;
    event.flags = currentFlags();
    toApplications(event);
  });
  connectKeyboard(kAppleVendor, kDefaultProduct, kDefaultLocation);
}

SimMachine::~SimMachine() = default;

std::size_t SimMachine::connectKeyboard(std::int64_t vendor, std::int64_t product,
                                        std::uint64_t location) {
  auto device = std::make_shared<const HidDevice>(std::map<std::string, HidProperty>{
      {"VendorID", vendor}, {"ProductID", product}, {"LocationID", location}});
  Keyboard keyboard{device, services_.addService(true), true};
  keyboards_.push_back(keyboard);
  // Disconnected keyboards stay in the vector, so an index handed out earlier keeps its meaning.
  current_ = keyboards_.size() - 1;
  hid_.addDevice(device, kKeyboardKind);
  return current_;
}

void SimMachine::disconnectKeyboard(std::size_t index) {
  Keyboard& keyboard = keyboards_.at(index);
  if (!keyboard.connected) return;
  keyboard.connected = false;
  services_.removeService(keyboard.service);
  hid_.removeDevice(keyboard.device);
}

void SimMachine::keyDown(HidUsage usage, HidUsagePage page) { key(usage, page, true); }
void SimMachine::keyUp(HidUsage usage, HidUsagePage page) { key(usage, page, false); }

void SimMachine::key(HidUsage usage, HidUsagePage page, bool down) {
  const Keyboard& keyboard = keyboards_.at(current_);
  HidValue value;
  value.usagePage = page;
  value.usage = usage;
  value.elementType = kHidElementTypeButton;
  value.integerValue = down ? 1 : 0;
  value.device = keyboard.device;
  hid_.deliverValue(value);
  // Work queued by the raw key runs before the mapping is looked up, so a mapping it writes
  // already applies to this same press.
  runtime_.runUntilIdle();

  if (page == HidPage::appleVendorTopCase && usage == HidKey::fn) {
    // A repeated Fn state has reached the HID listeners by now but makes no second event.
    if (fnDown_ == down) return;
    fnDown_ = down;
    InputEvent event;
    event.type = EventType::flagsChanged;
    event.keyCode = kFnKeyCode;
    event.flags = currentFlags();
    toApplications(event);
    return;
  }
  if (page != HidPage::keyboard) return;

  HidUsage mapped;
  if (down) {
    if (pressed_.count(usage)) return;  // no auto-repeat in the simulation
    mapped = services_.effectiveUsage(keyboard.service, usage);
    // The release reuses this result, so a mapping changed while the key is held cannot leave the
    // old usage without its key up.
    pressed_[usage] = mapped;
  } else {
    auto it = pressed_.find(usage);
    if (it == pressed_.end()) return;
    mapped = it->second;
    pressed_.erase(it);
  }
  // A swallowed key still has its entry in pressed_, holding 0, so its release is swallowed as
  // well.
  if (mapped == 0) return;  // the driver swallows it

  InputEvent event;
  if (mapped == HidKey::capsLock) {
    // The Caps Lock key toggles its state when pressed; releasing it sends nothing.
    if (!down) return;
    // Toggled before the flags are computed below, so the event carries the new state.
    capsLock_.setState(!capsLock_.isOn());
    event.type = EventType::flagsChanged;
    event.keyCode = KeyCode::capsLock;
  } else if (hidUsageToModifierKey(mapped)) {
    // On a press the flags already include this modifier; on a release it has left pressed_, and
    // its flag stays only if another held key supplies it.
    event.type = EventType::flagsChanged;
    event.keyCode = *hidUsageToKeyCode(mapped);
  } else {
    auto keyCode = UsKeyLayout::keyCode(mapped);
    if (!keyCode) return;
    event.type = down ? EventType::keyDown : EventType::keyUp;
    event.keyCode = *keyCode;
  }
  // Native flags of the key itself are added for key down and key up only; modifier events carry
  // just the current state.
  event.flags = currentFlags() | (event.type == EventType::flagsChanged ? 0 : UsKeyLayout::nativeFlags(mapped));
  toApplications(event);
}

void SimMachine::mouseButton(MouseButton button, bool down) {
  InputEvent event;
  switch (button) {
    case MouseButton::left:
      event.type = down ? EventType::leftMouseDown : EventType::leftMouseUp;
      break;
    case MouseButton::right:
      event.type = down ? EventType::rightMouseDown : EventType::rightMouseUp;
      break;
    case MouseButton::other:
      event.type = down ? EventType::otherMouseDown : EventType::otherMouseUp;
      break;
  }
  event.clickState = 1;
  event.flags = currentFlags();
  toApplications(event);
}

EventFlags SimMachine::currentFlags() const {
  EventFlags flags = 0;
  // Uses the mapped usage, so a key remapped to a modifier contributes that modifier's flag and
  // not its own.
  for (const auto& [physical, mapped] : pressed_) {
    if (auto f = hidUsageToEventFlags(mapped)) flags |= *f;
  }
  if (capsLock_.isOn()) flags |= EventFlag::capsLock;
  if (fnDown_) flags |= EventFlag::secondaryFn;
  return flags;
}

void SimMachine::toApplications(InputEvent event) {
  // Taps run before the event is recorded, so whatever is observed while they run comes earlier in
  // the transcript.
  taps_.deliver(event);
  appEvents_.push_back(event);
  observe(describe(event));
}

void SimMachine::observe(const std::string& what) {
  char time[32];
  // Virtual seconds with three decimals: 0.4 s elapsed gives the prefix "0.400 ".
  std::snprintf(time, sizeof time, "%.3f ", runtime_.manualClock().elapsed());
  transcript_.push_back(time + what);
}

void SimMachine::clearObservations() {
  appEvents_.clear();
  transcript_.clear();
}

std::string SimMachine::describe(const InputEvent& event) {
  char buffer[96];
  const char* name = typeName(event.type);
  const auto flags = static_cast<unsigned long long>(event.flags);
  if (event.isKey() || event.type == EventType::flagsChanged) {
    std::snprintf(buffer, sizeof buffer, "app %s %u flags=0x%llx", name,
                  static_cast<unsigned>(event.keyCode), flags);
  } else if (name) {
    std::snprintf(buffer, sizeof buffer, "app %s flags=0x%llx", name, flags);
  } else {
    // Types without a name in typeName are shown by number, which keeps a null name out of the
    // format call.
    std::snprintf(buffer, sizeof buffer, "app type%u flags=0x%llx",
                  static_cast<unsigned>(event.type), flags);
  }
  return buffer;
}

}  // namespace quintrel
