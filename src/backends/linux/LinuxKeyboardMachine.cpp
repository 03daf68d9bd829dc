/*
 * Carries each key from a grabbed keyboard to the virtual one. `service` finds the file's owner,
 * `readKeyboard` drains it, and `physicalKey` tells the HID listeners, applies the mapping and
 * passes an event through the taps to `type`. Posted events join at the taps through `post` and
 * `drainPosted`. Which modifiers should be down is decided by `held_` and `postedModifiers_`; the
 * virtual keyboard is brought back to them after each change. The private methods expect `mutex_`
 * to be held, and nothing is typed until `createVirtualKeyboard` has succeeded.
 */
#include "backends/linux/LinuxKeyboardMachine.h"

#include <linux/input.h>

#include <algorithm>
#include <array>

#include "keyboard/UsKeyLayout.h"

namespace quintrel {
namespace {

constexpr VirtualKeyCode kFnKeyCode = 63;

// One modifier flag with the two keys that set it. The left key is the one pressed when an event's
// flags ask for a modifier that neither key holds.
struct ModifierPair {
  EventFlags flag;
  LinuxKeyCode left;
  LinuxKeyCode right;
};
// Caps Lock and Fn are left out: they are kept as state in `capsOn_` and `fnDown_`, not pressed
// around a key.
constexpr ModifierPair kModifiers[] = {
    {EventFlag::shift, KEY_LEFTSHIFT, KEY_RIGHTSHIFT},
    {EventFlag::control, KEY_LEFTCTRL, KEY_RIGHTCTRL},
    {EventFlag::option, KEY_LEFTALT, KEY_RIGHTALT},
    {EventFlag::command, KEY_LEFTMETA, KEY_RIGHTMETA},
};

// US virtual key code -> the Linux key typing it. Where two keys share a code (F13 to F15 and
// the print, scroll and pause keys), the function keys win, as they are the ones the code names.
const std::array<LinuxKeyCode, 128>& keysByVirtualCode() {
  // Built on the first call and constant afterwards. A slot of 0 means that no Linux key types the
  // code.
  static const std::array<LinuxKeyCode, 128> table = [] {
    std::array<LinuxKeyCode, 128> t{};
    for (const auto& row : LinuxKeyTable::rows()) {
      if (row.hid.page != HidPage::keyboard) continue;
      const auto keyCode = UsKeyLayout::keyCode(row.hid.usage);
      if (!keyCode || *keyCode >= t.size()) continue;
      const bool functionKey = row.hid.usage >= HidKey::f13 && row.hid.usage <= HidKey::f24;
      // The order of the rows does not matter between the two kinds: F13 replaces a print key
      // already in the slot, while a print key coming after F13 finds the slot taken and leaves
      // it.
      if (t[*keyCode] == 0 || functionKey) t[*keyCode] = row.code;
    }
    return t;
  }();
  return table;
}

bool isModifierKey(LinuxKeyCode code) {
  return std::any_of(std::begin(kModifiers), std::end(kModifiers),
                     [code](const ModifierPair& m) { return code == m.left || code == m.right; });
}

// Keeps the key that was really pressed when it still stands for the event's code, so a print key
// is typed as itself and not as F13. Once a tap has changed the code, or for a posted event
// (`preferred` 0), the table decides. Returns 0 when no key types the code.
LinuxKeyCode keyFor(VirtualKeyCode keyCode, LinuxKeyCode preferred) {
  if (preferred != 0 && LinuxKeyTable::virtualKeyCode(preferred) == keyCode) return preferred;
  const auto& table = keysByVirtualCode();
  return keyCode < table.size() ? table[keyCode] : 0;
}

}  // namespace

LinuxKeyboardMachine::LinuxKeyboardMachine(DeviceIo& io, std::function<void()> settle)
    : io_(io), settle_(std::move(settle)) {
  // Room made ahead keeps ordinary typing from allocating memory.
  held_.reserve(32);
  readBuffer_.reserve(64);
  posted_.reserve(16);
  poster_.setSink([this](const InputEvent& event) { post(event); });
  poster_.setModifierState([this] {
    std::lock_guard lock(mutex_);
    return currentFlags();
  });
  capsLock_.setReader([this]() -> std::optional<bool> {
    std::lock_guard lock(mutex_);
    if (!virtual_) return std::nullopt;
    return capsOn_;
  });
  capsLock_.setWriter([this](bool on) {
    std::lock_guard lock(mutex_);
    if (!virtual_) return false;
    // Compared before `setCaps` changes `capsOn_`: the key toggles, so a tap when the state is
    // already right would turn it the wrong way.
    if (capsOn_ != on) tapCapsLock();
    setCaps(on);
    return true;
  });
}

LinuxKeyboardMachine::~LinuxKeyboardMachine() {
  // Keymaps and grabs are given back while the devices are still open; only then are the keyboards
  // and the virtual keyboard destroyed.
  releaseAll();
  std::lock_guard lock(mutex_);
  keyboards_.clear();
  virtual_.reset();
}

bool LinuxKeyboardMachine::createVirtualKeyboard(const std::string& uinputPath,
                                                 std::string& error) {
  std::lock_guard lock(mutex_);
  if (virtual_) return true;
  virtual_ = UinputKeyboard::create(io_, uinputPath, error);
  return virtual_ != nullptr;
}

bool LinuxKeyboardMachine::addKeyboard(const std::string& path, std::string& error) {
  std::lock_guard lock(mutex_);
  if (hasKeyboard(path)) return true;
  auto device = EvdevKeyboard::open(io_, path, error);
  if (!device) return false;
  // Reading our own virtual keyboard would feed everything typed back in as new input. Name,
  // vendor and product must all match for a device to be refused.
  if (device->name() == UinputKeyboard::kName &&
      device->device()->integerProperty("VendorID") == UinputKeyboard::kVendor &&
      device->device()->integerProperty("ProductID") == UinputKeyboard::kProduct) {
    error = path + ": this program's own virtual keyboard";
    return false;
  }
  auto keyboard = std::make_unique<Keyboard>();
  keyboard->device = std::move(device);
  Keyboard* raw = keyboard.get();
  std::optional<std::vector<KeyMappingEntry>> mappingNow;
  keyboard->service = services_.addService([this, raw](const std::vector<KeyMappingEntry>& mapping) {
    std::lock_guard lock(mutex_);
    // `raw` is only compared until it is found in the list, because the handler may be called when
    // its keyboard is not in there, and following the pointer would then be invalid.
    const bool known = std::any_of(keyboards_.begin(), keyboards_.end(),
                                   [raw](const auto& k) { return k.get() == raw; });
    if (!known) return false;
    if (raw->device->applyMapping(mapping)) {
      raw->ownMapping.reset();
    } else {
      raw->ownMapping = mapping;  // the device keeps its keymap: map in our own path
    }
    return true;
  }, mappingNow);
  // The first keyboard's lamp tells the Caps Lock state to start from; keyboards added later have
  // their lamps set to the state already known.
  if (keyboards_.empty()) {
    if (auto led = raw->device->capsLockLed()) capsOn_ = *led;
  }
  raw->device->setCapsLockLed(capsOn_);
  // One program remaps a keyboard: one that another holds (quintrel-input, or the agent when
  // this is the daemon) is left to it, its keymap as found.
  if (!raw->device->grabIfIdle() && raw->device->grabbedElsewhere()) {
    // The service's handler holds a pointer to this Keyboard, which is destroyed on return, so the
    // service is removed first.
    services_.removeService(raw->service);
    error = path + ": " + kGrabbedElsewhere +
            " (only one program can remap a keyboard; is quintrel-input or the Quintrel agent "
            "running already?)";
    return false;
  }
  // The mapping waits until after the grab check, so that a keyboard left to another program keeps
  // its keymap. A keyboard with a key still held gets here ungrabbed; `readKeyboard` grabs it
  // later.
  if (mappingNow && !raw->device->applyMapping(*mappingNow)) raw->ownMapping = mappingNow;
  keyboards_.push_back(std::move(keyboard));
  hid_.addDevice(raw->device->device());
  return true;
}

void LinuxKeyboardMachine::removeKeyboard(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < keyboards_.size(); ++i) {
    if (keyboards_[i]->device->path() == path) {
      dropKeyboard(i);
      return;
    }
  }
}

void LinuxKeyboardMachine::dropKeyboard(std::size_t index) {
  Keyboard& keyboard = *keyboards_[index];
  // Its held keys are up now: let them go the usual way, so nothing waits for their release.
  std::vector<Held> released;
  // Collected in a copy, since each release passed to `physicalKey` erases its entry from `held_`.
  for (const Held& held : held_) {
    if (held.keyboard == keyboard.device.get()) released.push_back(held);
  }
  for (const Held& held : released) {
    // Value 0 is a release. It is sent while the device is still registered, so the HID listeners
    // and taps see the key go up like any other.
    physicalKey(keyboard, KeyboardKeyEvent{held.mapped, held.physical, 0});
  }
  // Copied because the erase below destroys the keyboard; the observer runs last and finds the
  // path already gone from the list.
  const std::string path = keyboard.device->path();
  services_.removeService(keyboard.service);
  hid_.removeDevice(keyboard.device->device());
  keyboards_.erase(keyboards_.begin() + static_cast<std::ptrdiff_t>(index));
  if (removalObserver_) removalObserver_(path);
}

bool LinuxKeyboardMachine::hasKeyboard(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return std::any_of(keyboards_.begin(), keyboards_.end(),
                     [&](const auto& k) { return k->device->path() == path; });
}

std::vector<std::string> LinuxKeyboardMachine::keyboardPaths() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  for (const auto& k : keyboards_) paths.push_back(k->device->path());
  return paths;
}

// A snapshot: keyboards added or dropped afterwards need a fresh call.
std::vector<int> LinuxKeyboardMachine::pollFds() const {
  std::lock_guard lock(mutex_);
  std::vector<int> fds;
  for (const auto& k : keyboards_) fds.push_back(k->device->fd());
  if (virtual_) fds.push_back(virtual_->fd());
  return fds;
}

// The keys are physical codes. An empty list switches the chord off.
void LinuxKeyboardMachine::setEmergencyChord(std::vector<LinuxKeyCode> keys,
                                             std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  chord_ = std::move(keys);
  emergency_ = std::move(handler);
}

void LinuxKeyboardMachine::setRemovalObserver(std::function<void(const std::string&)> observer) {
  std::lock_guard lock(mutex_);
  removalObserver_ = std::move(observer);
}

// A file that belongs to no keyboard here, such as one just dropped, is ignored.
void LinuxKeyboardMachine::service(int fd) {
  std::unique_lock lock(mutex_);
  if (virtual_ && fd == virtual_->fd()) {
    // A desktop sets Caps Lock's lamp on the virtual keyboard when its state changes.
    if (auto caps = virtual_->readCapsLockLed()) setCaps(*caps);
    return;
  }
  for (auto& keyboard : keyboards_) {
    if (keyboard->device->fd() == fd) {
      // Reading may erase this keyboard from the list, which ends the validity of the loop's
      // iterator; hence the return straight after.
      readKeyboard(*keyboard);
      return;
    }
  }
}

void LinuxKeyboardMachine::readKeyboard(Keyboard& keyboard) {
  for (;;) {
    readBuffer_.clear();
    const auto result = keyboard.device->read(readBuffer_);
    if (result == EvdevKeyboard::ReadResult::gone) {
      for (std::size_t i = 0; i < keyboards_.size(); ++i) {
        // `keyboard` refers to a destroyed object from here on, so nothing below may run.
        if (keyboards_[i].get() == &keyboard) dropKeyboard(i);
      }
      return;
    }
    if (result == EvdevKeyboard::ReadResult::wouldBlock) break;
    // Until the grab, the keys reach the desktop directly.
    if (!keyboard.device->grabbed()) continue;
    // physicalKey may read into the buffer again (a keyboard dropped mid-way): walk a copy of
    // the count, by index.
    const std::size_t count = readBuffer_.size();
    for (std::size_t i = 0; i < count && i < readBuffer_.size(); ++i) {
      physicalKey(keyboard, readBuffer_[i]);
    }
  }
  // Tried again after each drain. If Enter was held when the keyboard was added, its release still
  // reaches the desktop directly, and the grab follows here once no key is down.
  if (!keyboard.device->grabbed()) keyboard.device->grabIfIdle();
}

// Without a mapping of our own, the kernel's keymap has already done the work and `reported`
// stands. Otherwise the result starts from the physical key.
LinuxKeyCode LinuxKeyboardMachine::mappedKey(const Keyboard& keyboard, LinuxKeyCode physical,
                                             LinuxKeyCode reported) const {
  if (!keyboard.ownMapping) return reported;
  const auto hid = LinuxKeyTable::hidUsage(physical);
  if (!hid || hid->page != HidPage::keyboard) return reported;
  LinuxKeyCode mapped = physical;
  for (const auto& entry : *keyboard.ownMapping) {
    // Entries are compared with the physical key, not with the result so far, so they do not
    // chain: Caps Lock to Control together with Control to Caps Lock swaps the two. If several
    // entries name the same source, the last usable one wins.
    if (entry.sourceUsage() != hid->usage) continue;
    if (entry.destinationUsage() == 0) {
      // A destination of 0 means no key; `physicalKey` stops at this code.
      mapped = KEY_UNKNOWN;
    } else if (auto code = LinuxKeyTable::linuxKey({HidPage::keyboard, entry.destinationUsage()})) {
      mapped = *code;
    }
  }
  return mapped;
}

void LinuxKeyboardMachine::physicalKey(Keyboard& keyboard, const KeyboardKeyEvent& key) {
  // The kernel reports 0 for a release, 1 for a press and 2 for a repeat. Repeats count as down
  // but are not shown to the HID listeners.
  const bool repeat = key.value == 2;
  const bool down = key.value != 0;
  const EvdevKeyboard* device = keyboard.device.get();
  auto find = [&]() -> Held* {
    for (Held& held : held_) {
      if (held.keyboard == device && held.physical == key.physical) return &held;
    }
    return nullptr;
  };
  if (!repeat) {
    if (down == (find() != nullptr)) return;  // a press of a held key, a release of a free one
    if (const auto hid = LinuxKeyTable::hidUsage(key.physical)) {
      HidValue value;
      value.usagePage = hid->page;
      value.usage = hid->usage;
      value.integerValue = down ? 1 : 0;
      value.device = device->device();
      hid_.deliverValue(value);
      // With nobody listening, no work was queued and the key need not wait.
      if (hid_.anyListening()) {
        // The listeners queue their work on the main queue; let it run before the key goes on.
        mutex_.unlock();
        // The work being waited for may post events or ask for the Caps Lock state, which needs
        // `mutex_`. The mutex is recursive, so this unlock opens it only if the caller holds it
        // exactly once, as `service` and `removeKeyboard` do.
        settle_();
        mutex_.lock();
      }
    }
  }

  // Looked up after the wait, so a change the listeners' work made to `ownMapping` already counts
  // for this key.
  const LinuxKeyCode mapped = mappedKey(keyboard, key.physical, key.code);
  Held origin{device, key.physical, mapped, 0};
  if (repeat) {
    Held* held = find();
    // The press was never recorded, for instance because it came before the grab.
    if (!held) return;
    origin = *held;
  } else if (down) {
    // Asked again because `held_` may have changed while the mutex was open.
    if (find()) return;
    // The press takes its own number. If it gets 8 and `typed_` is still 8 at its release, no
    // other key was pressed in between.
    origin.typedAtDown = ++typed_;
    held_.push_back(origin);
    // Physical codes are compared, over all keyboards together, so no mapping can disable the
    // chord. The handler runs with `mutex_` held, before the key goes on.
    if (emergency_ && !chord_.empty() &&
        std::all_of(chord_.begin(), chord_.end(), [&](LinuxKeyCode chordKey) {
          return std::any_of(held_.begin(), held_.end(),
                             [&](const Held& h) { return h.physical == chordKey; });
        })) {
      emergency_();
    }
  } else {
    Held* held = find();
    if (!held) return;
    // Copied before the entry is erased: the flags computed below must no longer include this key,
    // yet `type` still needs to know what its press typed.
    origin = *held;
    held_.erase(held_.begin() + (held - held_.data()));
  }

  InputEvent event;
  const auto hid = LinuxKeyTable::hidUsage(mapped);
  bool direct = false;
  if (mapped == KEY_UNKNOWN || mapped == KEY_RESERVED) {
    // The driver swallows it.
  } else if (mapped == KEY_FN) {
    if (!repeat) {
      fnDown_ = down;
      event.type = EventType::flagsChanged;
      event.keyCode = kFnKeyCode;
    }
  } else if (hid && hid->page == HidPage::keyboard && hid->usage == HidKey::capsLock) {
    // Caps Lock toggles when pressed; its release sends nothing.
    if (down && !repeat) {
      // Toggled before the flags are computed, so the event carries the new state.
      setCaps(!capsOn_);
      event.type = EventType::flagsChanged;
      event.keyCode = KeyCode::capsLock;
    }
  } else if (hid && hid->page == HidPage::keyboard && hidUsageToModifierKey(hid->usage)) {
    // Press and release are the same kind of event; only the flags, taken from the updated
    // `held_`, tell them apart.
    if (!repeat) {
      event.type = EventType::flagsChanged;
      event.keyCode = *hidUsageToKeyCode(hid->usage);
    }
  } else if (auto keyCode = LinuxKeyTable::virtualKeyCode(mapped)) {
    event.type = down ? EventType::keyDown : EventType::keyUp;
    event.keyCode = *keyCode;
  } else {
    direct = true;  // media keys and keys a US layout has no code for
  }

  if (direct && virtual_) {
    // These keys skip the taps, as there is no virtual key code to give them.
    virtual_->key(mapped, down);
    if (Held* held = down ? find() : nullptr) held->output = mapped;
  } else if (event.type != EventType::null) {
    // `hid` is followed only for key down and key up, which need a virtual key code and so have a
    // page-7 usage.
    event.flags = currentFlags() |
                  (event.type == EventType::flagsChanged ? 0 : UsKeyLayout::nativeFlags(hid->usage));
    // While this is set, events posted by a tap are queued and typed after the current one.
    routing_ = true;
    taps_.deliver(event);
    // A press gets its entry in `held_`, so that `type` can record the output there; a release
    // uses the copy, as its entry is gone.
    Held* held = (down || repeat) ? find() : &origin;
    // A key the keyboard's mapping made Super (Caps Lock as Hyper) is no Super key to the user.
    if (!down && !repeat && origin.physical != mapped) guardLoneSuper(mapped, origin.typedAtDown);
    type(event, held, repeat);
    drainPosted();
    routing_ = false;
  }
  // Catches keys still down because a tap changed their release, or because a posted key down had
  // no key up yet.
  if (held_.empty() && virtual_) virtual_->releaseAll(postedModifiers_);
}

void LinuxKeyboardMachine::post(const InputEvent& event) {
  std::lock_guard lock(mutex_);
  // The mutex stays held while `routing_` is set, so only a nested call on the delivering thread
  // finds it true.
  if (routing_) {
    posted_.push_back(event);  // after the event on its way now, as a posted event would be
    return;
  }
  routing_ = true;
  posted_.push_back(event);
  drainPosted();
  routing_ = false;
}

void LinuxKeyboardMachine::drainPosted() {
  // Taps may post more events during delivery, and those join this same pass. The index and the
  // copy stay valid when the vector grows.
  for (std::size_t i = 0; i < posted_.size(); ++i) {
    InputEvent event = posted_[i];
    taps_.deliver(event);
    type(event, nullptr, false);
  }
  posted_.clear();
}

// `origin` is the physical key the event came from; none for a posted event.
void LinuxKeyboardMachine::type(const InputEvent& event, Held* origin, bool repeat) {
  if (!virtual_) return;
  const LinuxKeyCode preferred = origin ? origin->mapped : 0;
  switch (event.type) {
    case EventType::keyDown: {
      const LinuxKeyCode code = keyFor(event.keyCode, preferred);
      if (code == 0) return;
      // A posted modifier stays down until its posted release, instead of being put back after
      // this event like a modifier pressed only for a key.
      if (!origin && isModifierKey(code)) {
        holdPostedModifier(code);
        return;
      }
      // Physical presses were counted in `physicalKey`.
      if (!origin) ++typed_;
      // Modifiers as the flags say, for this key only.
      for (const auto& m : kModifiers) {
        // A posted C with the Command flag and nothing held gives Super down, C down, Super up.
        // With Shift held but absent from the flags, Shift goes up, the key goes down, and Shift
        // comes back.
        const bool want = (event.flags & m.flag) != 0;
        const bool has = virtual_->isDown(m.left) || virtual_->isDown(m.right);
        if (want && !has) virtual_->key(m.left, true);
        if (!want && has) {
          virtual_->key(m.left, false);
          virtual_->key(m.right, false);
        }
      }
      // A key already down, say on a second keyboard, is not pressed again; a repeat is always
      // written.
      if (repeat || !virtual_->isDown(code)) virtual_->key(code, true);
      if (origin) origin->output = code;
      restoreModifiers();
      return;
    }
    case EventType::keyUp: {
      // No modifier moves around a release: a Super pressed and released around it alone
      // would open a desktop's overview.
      const LinuxKeyCode code = keyFor(event.keyCode, preferred);
      if (!origin && releasePostedModifier(code)) return;
      // If a tap turned the press of A into B but lets the release through as A, B is what must go
      // up, or it would stay down.
      if (origin && origin->output != 0 && origin->output != code) virtual_->key(origin->output, false);
      if (code != 0) virtual_->key(code, false);
      return;
    }
    case EventType::flagsChanged:
      if (event.keyCode == KeyCode::capsLock) {
        tapCapsLock();
      } else {
        // The event's own flags are not consulted here; the modifier keys follow what is held.
        restoreModifiers();
      }
      return;
    default:
      return;
  }
}

// Desktops open their overview or launcher for a Super pressed and released with nothing in
// between. A key that types nothing, just before the release, keeps a Super the program made
// (a gesture's Command, Caps Lock as Hyper) from doing that.
void LinuxKeyboardMachine::guardLoneSuper(LinuxKeyCode code, std::uint64_t typedAtDown) {
  if (code != KEY_LEFTMETA && code != KEY_RIGHTMETA) return;
  // Needs the key already out of the held lists but still down on the virtual keyboard, so callers
  // run this between the two steps.
  if (typed_ != typedAtDown || isHeld(code) || !virtual_ || !virtual_->isDown(code)) return;
  virtual_->key(KEY_UNKNOWN, true);
  virtual_->key(KEY_UNKNOWN, false);
}

// Goes by the mapped code: Caps Lock mapped to Super holds Super, not Caps Lock.
bool LinuxKeyboardMachine::isHeld(LinuxKeyCode code) const {
  return std::any_of(held_.begin(), held_.end(), [code](const Held& h) { return h.mapped == code; }) ||
         std::find(postedModifiers_.begin(), postedModifiers_.end(), code) != postedModifiers_.end();
}

// Sends only the differences, each side on its own, so a held right Shift comes back as the right
// one. The virtual keyboard must exist, which `type` has checked.
void LinuxKeyboardMachine::restoreModifiers() {
  for (const auto& m : kModifiers) {
    for (LinuxKeyCode code : {m.left, m.right}) {
      const bool held = isHeld(code);
      if (held != virtual_->isDown(code)) virtual_->key(code, held);
    }
  }
}

void LinuxKeyboardMachine::holdPostedModifier(LinuxKeyCode code) {
  // A second press adds nothing, so one release is enough to let go.
  if (std::find(postedModifiers_.begin(), postedModifiers_.end(), code) != postedModifiers_.end()) return;
  // Posted modifiers do not raise `typed_`, so a whole group pressed together shares the count
  // taken at its first key.
  if (postedModifiers_.empty()) postedTypedAtDown_ = typed_;
  postedModifiers_.push_back(code);
  restoreModifiers();
}

// False when no posted press holds the key.
bool LinuxKeyboardMachine::releasePostedModifier(LinuxKeyCode code) {
  const auto it = std::find(postedModifiers_.begin(), postedModifiers_.end(), code);
  if (it == postedModifiers_.end()) return false;
  postedModifiers_.erase(it);
  // After the erase, so the key no longer counts as held, and before the restore, which lets Super
  // go.
  guardLoneSuper(code, postedTypedAtDown_);
  restoreModifiers();
  return true;
}

// Types the key only; `capsOn_` and the lamps are left to `setCaps`.
void LinuxKeyboardMachine::tapCapsLock() {
  if (!virtual_) return;
  virtual_->key(KEY_CAPSLOCK, true);
  virtual_->key(KEY_CAPSLOCK, false);
}

void LinuxKeyboardMachine::setCaps(bool on) {
  // Ends the echo when the desktop answers our own tap by setting the virtual keyboard's lamp.
  if (capsOn_ == on) return;
  capsOn_ = on;
  for (auto& keyboard : keyboards_) keyboard->device->setCapsLockLed(on);
}

EventFlags LinuxKeyboardMachine::currentFlags() const {
  EventFlags flags = 0;
  auto add = [&flags](LinuxKeyCode code) {
    const auto hid = LinuxKeyTable::hidUsage(code);
    if (!hid || hid->page != HidPage::keyboard) return;
    if (auto f = hidUsageToEventFlags(hid->usage)) flags |= *f;
  };
  // Flags are joined over all held keys, so letting go of one Shift keeps the flag while the other
  // is down.
  for (const Held& held : held_) add(held.mapped);
  for (const LinuxKeyCode code : postedModifiers_) add(code);
  if (capsOn_) flags |= EventFlag::capsLock;
  if (fnDown_) flags |= EventFlag::secondaryFn;
  return flags;
}

// Keyboards stay in the list, and `readKeyboard` would grab them again, so reading has to end
// before this is called.
void LinuxKeyboardMachine::releaseAll() {
  std::lock_guard lock(mutex_);
  for (auto& keyboard : keyboards_) {
    // The keymap goes back before the grab ends, so the desktop does not receive keys through our
    // mapping.
    keyboard->device->restoreKeymap();
    keyboard->device->releaseGrab();
  }
  held_.clear();
  postedModifiers_.clear();
  fnDown_ = false;
  // Without a list of exceptions, modifiers held by posted events go up too.
  if (virtual_) virtual_->releaseAll();
}

}  // namespace quintrel
