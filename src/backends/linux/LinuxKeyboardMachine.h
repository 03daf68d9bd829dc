#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backends/linux/DeviceIo.h"
#include "backends/linux/EvdevKeyboard.h"
#include "backends/linux/LinuxCapsLockControl.h"
#include "backends/linux/LinuxEventPoster.h"
#include "backends/linux/LinuxEventTapService.h"
#include "backends/linux/LinuxHidSystem.h"
#include "backends/linux/LinuxKeyboardServices.h"
#include "backends/linux/UinputKeyboard.h"

namespace quintrel {

// The keyboard side of a Linux computer, in real time. A key read from a grabbed keyboard is
// first seen raw by the HID listeners; `settle` then lets the main queue take in what they
// queued; then the key passes through its keyboard's mapping (the kernel's keymap, or this
// program's where the device refuses one; a key mapped to nothing stops here) and becomes an
// event with the US virtual key code, the flags of the held modifiers and the Caps Lock state,
// which passes through every enabled tap. What comes out is typed on the virtual keyboard: a
// key down presses and releases the modifiers its flags ask for around it, then the modifiers
// go back to what the physical keys hold. Posted events take the same road from the taps on; a
// modifier key a posted event presses (the Command of a Hyper gesture) is held like a physical
// one until a posted event releases it. Once no physical key is down, no key is down on the
// virtual keyboard but those modifiers.
class LinuxKeyboardMachine {
 public:
  using ServiceId = LinuxKeyboardServices::ServiceId;

  LinuxKeyboardMachine(DeviceIo& io, std::function<void()> settle);
  ~LinuxKeyboardMachine();
  LinuxKeyboardMachine(const LinuxKeyboardMachine&) = delete;
  LinuxKeyboardMachine& operator=(const LinuxKeyboardMachine&) = delete;

  LinuxEventTapService& eventTaps() { return taps_; }
  LinuxEventPoster& poster() { return poster_; }
  LinuxHidSystem& hid() { return hid_; }
  LinuxCapsLockControl& capsLock() { return capsLock_; }
  LinuxKeyboardServices& keyboardServices() { return services_; }

  // Makes the virtual keyboard; false (and `error`) when uinput refuses.
  bool createVirtualKeyboard(const std::string& uinputPath, std::string& error);
  // The words of `addKeyboard`'s error for a keyboard another program has grabbed.
  static constexpr const char* kGrabbedElsewhere = "grabbed by another program";

  // Opens a keyboard and grabs it once none of its keys is held. False (and `error`) for a
  // node that cannot be opened, is no keyboard, is this program's own virtual keyboard, or is
  // grabbed by another program.
  bool addKeyboard(const std::string& path, std::string& error);
  void removeKeyboard(const std::string& path);
  bool hasKeyboard(const std::string& path) const;
  std::vector<std::string> keyboardPaths() const;

  // Files to wait on: the keyboards and the virtual keyboard (for its lamps).
  std::vector<int> pollFds() const;
  // Reads and handles what the file has waiting. A keyboard that vanished is dropped.
  void service(int fd);

  // Held together, these keys call the emergency handler (on the reading thread).
  void setEmergencyChord(std::vector<LinuxKeyCode> keys, std::function<void()> handler);
  // Called with the path of each keyboard dropped because it vanished.
  void setRemovalObserver(std::function<void(const std::string&)> observer);

  // Lets go of everything: every grab released, every virtual key up, keymaps as found.
  void releaseAll();

 private:
  struct Keyboard {
    std::unique_ptr<EvdevKeyboard> device;
    ServiceId service = 0;
    // The mapping the kernel refused, applied here instead.
    std::optional<std::vector<KeyMappingEntry>> ownMapping;
  };
  struct Held {
    const EvdevKeyboard* keyboard;
    LinuxKeyCode physical;
    LinuxKeyCode mapped;
    LinuxKeyCode output;  // what its key down typed; 0 when nothing
    std::uint64_t typedAtDown = 0;
  };

  void readKeyboard(Keyboard& keyboard);
  void dropKeyboard(std::size_t index);
  void physicalKey(Keyboard& keyboard, const KeyboardKeyEvent& key);
  void route(InputEvent& event, Held* origin, bool repeat);
  void post(const InputEvent& event);
  void drainPosted();
  void type(const InputEvent& event, Held* origin, bool repeat);
  void restoreModifiers();
  void holdPostedModifier(LinuxKeyCode code);
  bool releasePostedModifier(LinuxKeyCode code);
  void guardLoneSuper(LinuxKeyCode code, std::uint64_t typedAtDown);
  bool isHeld(LinuxKeyCode code) const;
  void tapCapsLock();
  void setCaps(bool on);
  EventFlags currentFlags() const;
  LinuxKeyCode mappedKey(const Keyboard& keyboard, LinuxKeyCode physical, LinuxKeyCode reported) const;
  bool chordHeld() const;

  DeviceIo& io_;
  std::function<void()> settle_;
  LinuxEventTapService taps_;
  LinuxEventPoster poster_;
  LinuxHidSystem hid_;
  LinuxCapsLockControl capsLock_;
  LinuxKeyboardServices services_;

  mutable std::recursive_mutex mutex_;
  std::unique_ptr<UinputKeyboard> virtual_;
  std::vector<std::unique_ptr<Keyboard>> keyboards_;
  std::vector<Held> held_;
  std::vector<KeyboardKeyEvent> readBuffer_;
  std::vector<InputEvent> posted_;
  std::vector<LinuxKeyCode> postedModifiers_;  // held by posted presses, until their release
  // Keys typed so far, to tell a modifier pressed and released alone.
  std::uint64_t typed_ = 0;
  std::uint64_t postedTypedAtDown_ = 0;
  bool routing_ = false;
  bool capsOn_ = false;
  bool fnDown_ = false;
  std::vector<LinuxKeyCode> chord_;
  std::function<void()> emergency_;
  std::function<void(const std::string&)> removalObserver_;
};

}  // namespace quintrel
