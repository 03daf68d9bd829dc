#include "backends/sim/SimMachine.h"

#include <array>
#include <cstdio>

#include "base/Runtime.h"

namespace quintrel {
namespace {

constexpr HidDeviceMatching kKeyboardKind{1, 6};
constexpr VirtualKeyCode kFnKeyCode = 63;

// Page-7 usage -> US virtual key code; 0xFFFF where the key has none.
constexpr VirtualKeyCode kNone = 0xFFFF;
constexpr std::array<VirtualKeyCode, 130> kUsLayout = [] {
  std::array<VirtualKeyCode, 130> t{};
  for (auto& v : t) v = kNone;
  const VirtualKeyCode letters[26] = {0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                      45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};
  for (int i = 0; i < 26; ++i) t[4 + i] = letters[i];
  const VirtualKeyCode digits[10] = {18, 19, 20, 21, 23, 22, 26, 28, 25, 29};  // 1..9, 0
  for (int i = 0; i < 10; ++i) t[30 + i] = digits[i];
  t[40] = 36; t[41] = 53; t[42] = 51; t[43] = 48; t[44] = 49; t[45] = 27; t[46] = 24;
  t[47] = 33; t[48] = 30; t[49] = 42; t[50] = 42; t[51] = 41; t[52] = 39; t[53] = 50;
  t[54] = 43; t[55] = 47; t[56] = 44; t[57] = 57;
  const VirtualKeyCode f1to12[12] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
  for (int i = 0; i < 12; ++i) t[58 + i] = f1to12[i];
  t[70] = 105; t[71] = 107; t[72] = 113; t[73] = 114;
  t[74] = 115; t[75] = 116; t[76] = 117; t[77] = 119; t[78] = 121;
  t[79] = 124; t[80] = 123; t[81] = 125; t[82] = 126;
  t[83] = 71; t[84] = 75; t[85] = 67; t[86] = 78; t[87] = 69; t[88] = 76;
  const VirtualKeyCode keypad[10] = {83, 84, 85, 86, 87, 88, 89, 91, 92, 82};
  for (int i = 0; i < 10; ++i) t[89 + i] = keypad[i];
  t[99] = 65; t[100] = 10; t[101] = 110; t[103] = 81;
  const VirtualKeyCode f13to20[8] = {105, 107, 113, 106, 64, 79, 80, 90};
  for (int i = 0; i < 8; ++i) t[104 + i] = f13to20[i];
  t[127] = 74; t[128] = 72; t[129] = 73;
  return t;
}();

// Flags a key carries natively: the arrows sit on the numeric pad and behind Fn; the function
// and navigation keys behind Fn; the keypad on the numeric pad.
EventFlags nativeFlags(HidUsage usage) {
  if (usage >= 79 && usage <= 82) return EventFlag::numericPad | EventFlag::secondaryFn;
  if ((usage >= 58 && usage <= 69) || (usage >= 104 && usage <= 115) ||
      (usage >= 73 && usage <= 78)) {
    return EventFlag::secondaryFn;
  }
  if (usage >= 83 && usage <= 99) return EventFlag::numericPad;
  return 0;
}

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
  poster_.setSink([this](const InputEvent& event) { toApplications(event); });
  poster_.setModifierState([this] { return currentFlags(); });
  services_.setWriteObserver([this](const std::vector<KeyMappingEntry>& mapping) {
    const std::string list = describeKeyMapping(mapping);
    observe(list.empty() ? "keymap" : "keymap " + list);
  });
  capsLock_.setObserver([this](bool on) { observe(on ? "capslock on" : "capslock off"); });
  connectKeyboard(kAppleVendor, kDefaultProduct, kDefaultLocation);
}

SimMachine::~SimMachine() = default;

std::size_t SimMachine::connectKeyboard(std::int64_t vendor, std::int64_t product,
                                        std::uint64_t location) {
  auto device = std::make_shared<const HidDevice>(std::map<std::string, HidProperty>{
      {"VendorID", vendor}, {"ProductID", product}, {"LocationID", location}});
  Keyboard keyboard{device, services_.addService(true), true};
  keyboards_.push_back(keyboard);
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

std::optional<VirtualKeyCode> SimMachine::usLayoutKeyCode(HidUsage usage) {
  if (usage >= 224 && usage <= 231) return hidUsageToKeyCode(usage);
  if (usage >= kUsLayout.size() || kUsLayout[usage] == kNone) return std::nullopt;
  return kUsLayout[usage];
}

void SimMachine::key(HidUsage usage, HidUsagePage page, bool down) {
  const Keyboard& keyboard = keyboards_.at(current_);
  HidValue value;
  value.usagePage = page;
  value.usage = usage;
  value.elementType = kHidElementTypeButton;
  value.integerValue = down ? 1 : 0;
  value.device = keyboard.device;
  hid_.deliverValue(value);
  runtime_.runUntilIdle();

  if (page == HidPage::appleVendorTopCase && usage == HidKey::fn) {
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
    pressed_[usage] = mapped;
  } else {
    auto it = pressed_.find(usage);
    if (it == pressed_.end()) return;
    mapped = it->second;
    pressed_.erase(it);
  }
  if (mapped == 0) return;  // the driver swallows it

  InputEvent event;
  if (mapped == HidKey::capsLock) {
    // The Caps Lock key toggles its state when pressed; releasing it sends nothing.
    if (!down) return;
    capsLock_.setState(!capsLock_.isOn());
    event.type = EventType::flagsChanged;
    event.keyCode = KeyCode::capsLock;
  } else if (hidUsageToModifierKey(mapped)) {
    event.type = EventType::flagsChanged;
    event.keyCode = *hidUsageToKeyCode(mapped);
  } else {
    auto keyCode = usLayoutKeyCode(mapped);
    if (!keyCode) return;
    event.type = down ? EventType::keyDown : EventType::keyUp;
    event.keyCode = *keyCode;
  }
  event.flags = currentFlags() | (event.type == EventType::flagsChanged ? 0 : nativeFlags(mapped));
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
  for (const auto& [physical, mapped] : pressed_) {
    if (auto f = hidUsageToEventFlags(mapped)) flags |= *f;
  }
  if (capsLock_.isOn()) flags |= EventFlag::capsLock;
  if (fnDown_) flags |= EventFlag::secondaryFn;
  return flags;
}

void SimMachine::toApplications(InputEvent event) {
  taps_.deliver(event);
  appEvents_.push_back(event);
  observe(describe(event));
}

void SimMachine::observe(const std::string& what) {
  char time[32];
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
    std::snprintf(buffer, sizeof buffer, "app type%u flags=0x%llx",
                  static_cast<unsigned>(event.type), flags);
  }
  return buffer;
}

}  // namespace quintrel
