#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/sim/SimApplicationHost.h"
#include "backends/sim/SimCapsLockControl.h"
#include "backends/sim/SimCommandRunner.h"
#include "backends/sim/SimEventPoster.h"
#include "backends/sim/SimEventTapService.h"
#include "backends/sim/SimHidSystem.h"
#include "backends/sim/SimKeyboardInputSource.h"
#include "backends/sim/SimKeyboardServices.h"
#include "backends/sim/SimStatusItemImage.h"

namespace quintrel {

class ManualRuntime;

// A simulated Mac for the keyboard pipeline. A physical key press is first seen raw by the HID
// listeners; the main queue then runs until idle; then the key passes through its keyboard's
// driver mapping (destination 0 swallows it) and becomes a window-server event with the
// virtual key code of a US layout (flags changed for modifiers, Caps Lock and Fn), carrying the
// flags of the held modifiers and the Caps Lock state. That event passes through every live tap
// whose mask includes its type before it reaches applications. Posted events take the same
// road from the taps on.
class SimMachine {
 public:
  using ServiceId = SimKeyboardServices::ServiceId;
  enum class MouseButton { left, right, other };

  // The keyboard that exists from the start.
  static constexpr std::int64_t kAppleVendor = 1452;
  static constexpr std::int64_t kDefaultProduct = 641;
  static constexpr std::uint64_t kDefaultLocation = 0x14200000;

  explicit SimMachine(ManualRuntime& runtime);
  ~SimMachine();
  SimMachine(const SimMachine&) = delete;
  SimMachine& operator=(const SimMachine&) = delete;

  SimEventTapService& eventTaps() { return taps_; }
  SimEventPoster& poster() { return poster_; }
  SimHidSystem& hid() { return hid_; }
  SimCapsLockControl& capsLock() { return capsLock_; }
  SimKeyboardServices& keyboardServices() { return services_; }
  SimKeyboardInputSource& inputSource() { return inputSource_; }
  SimCommandRunner& commands() { return commands_; }
  SimApplicationHost& application() { return application_; }
  SimStatusItemImage& statusImage() { return statusImage_; }

  // Connects a keyboard; later keys come from it. Returns its index.
  std::size_t connectKeyboard(std::int64_t vendor, std::int64_t product, std::uint64_t location);
  void disconnectKeyboard(std::size_t index);
  ServiceId keyboardService(std::size_t index) const { return keyboards_.at(index).service; }
  std::size_t currentKeyboard() const { return current_; }

  void keyDown(HidUsage usage, HidUsagePage page = HidPage::keyboard);
  void keyUp(HidUsage usage, HidUsagePage page = HidPage::keyboard);
  void mouseButton(MouseButton button, bool down);

  // What applications received, in order.
  const std::vector<InputEvent>& applicationEvents() const { return appEvents_; }
  // Every observation as "T what": app events, keymap writes and Caps Lock changes.
  const std::vector<std::string>& transcript() const { return transcript_; }
  void clearObservations();

  // "app keydown 38 flags=0x1e0000"; "app leftmousedown flags=0x0".
  static std::string describe(const InputEvent& event);

 private:
  struct Keyboard {
    std::shared_ptr<const HidDevice> device;
    ServiceId service = 0;
    bool connected = true;
  };

  void key(HidUsage usage, HidUsagePage page, bool down);
  EventFlags currentFlags() const;
  void toApplications(InputEvent event);
  void observe(const std::string& what);

  ManualRuntime& runtime_;
  SimEventTapService taps_;
  SimEventPoster poster_;
  SimHidSystem hid_;
  SimCapsLockControl capsLock_;
  SimKeyboardServices services_;
  SimKeyboardInputSource inputSource_;
  SimCommandRunner commands_;
  SimApplicationHost application_;
  SimStatusItemImage statusImage_;

  std::vector<Keyboard> keyboards_;
  std::size_t current_ = 0;
  // Physical usage -> the usage the driver turned it into, while the key is down.
  std::map<HidUsage, HidUsage> pressed_;
  bool fnDown_ = false;
  std::vector<InputEvent> appEvents_;
  std::vector<std::string> transcript_;
};

}  // namespace quintrel
