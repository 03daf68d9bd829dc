#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/NotificationCenter.h"
#include "settings/BoolDefault.h"
#include "settings/CodableColor.h"
#include "settings/DateDefault.h"
#include "settings/DoubleDefault.h"
#include "settings/FloatDefault.h"
#include "settings/IntDefault.h"
#include "settings/IntEnumDefault.h"
#include "settings/JSONDefault.h"
#include "settings/OptionSetDefault.h"
#include "settings/OptionalBoolDefault.h"
#include "settings/SettingEnums.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsStore.h"
#include "settings/StringDefault.h"

namespace quintrel {

// Bundle identifiers of applications, as the type-to-seek lists hold them.
using AppIdentifierSet = std::set<std::string>;

// Every registry member in order: X(key, class, class name, default, zero value or default
// case). The key is also the accessor's name. The last row is the update checker's switch.
#define QUINTREL_DEFAULTS_TABLE(X) \
  X(lastVersion, StringDefault, "StringDefault", "nil") \
  X(usePrivateFramework, BoolDefault, "BoolDefault", "false") \
  X(disableThumbRejection, BoolDefault, "BoolDefault", "false") \
  X(disablePalmRejection, BoolDefault, "BoolDefault", "false") \
  X(launchOnLogin, BoolDefault, "BoolDefault", "false") \
  X(filterLightTouches, FloatDefault, "FloatDefault", "0.0") \
  X(filterLargeTouches, FloatDefault, "FloatDefault", "0.0") \
  X(disabledApps, StringDefault, "StringDefault", "nil") \
  X(enabledApps, StringDefault, "StringDefault", "nil") \
  X(hideMenuBarIcon, BoolDefault, "BoolDefault", "false") \
  X(whitelist, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(restartOnWakeDelay, FloatDefault, "FloatDefault", "0.0") \
  X(autoRestartOnWake, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(autoRestartOnSessionActive, OptionalBoolDefault, "OptionalBoolDefault", "acts as on") \
  X(restartKeyListenOnWake, OptionalBoolDefault, "OptionalBoolDefault", "acts as on") \
  X(helperRelaunch, OptionalBoolDefault, "OptionalBoolDefault", "acts as on") \
  X(launchViewerOnStart, BoolDefault, "BoolDefault", "false") \
  X(launchLoggerOnStart, BoolDefault, "BoolDefault", "false") \
  X(relaunchOpensMenu, BoolDefault, "BoolDefault", "false") \
  X(touchListenerDelay, IntDefault, "IntDefault", "0") \
  X(oneCenterClickMinX, FloatDefault, "FloatDefault", "0.0") \
  X(oneCenterClickMaxX, FloatDefault, "FloatDefault", "0.0") \
  X(hyperFlags, IntDefault, "IntDefault", "0") \
  X(keyRemap, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(physicalKeycode, IntDefault, "IntDefault", "zero reads as 57", 57) \
  X(mehRemap, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(mehKeycode, IntDefault, "IntDefault", "zero reads as 57", 57) \
  X(executeQuickHyperKey, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(longPressCapsLockTurnsItOff, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(quickHyperKeycode, IntDefault, "IntDefault", "zero reads as 57", 57) \
  X(quickPressTimeout, FloatDefault, "FloatDefault", "zero reads as 1.0", 1.0f) \
  X(capsLockRemapped, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(capsLockKeycode, IntDefault, "IntDefault", "zero reads as 224", 224) \
  X(listenerRemap, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(hyperAsCapsLockDisables, OptionalBoolDefault, "OptionalBoolDefault", "acts as on") \
  X(hyperAsCapsLockManualKeypress, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(keyboardConnectionDelay, IntDefault, "IntDefault", "zero reads as 1", 1) \
  X(wakeKeyboardDelay, IntDefault, "IntDefault", "0") \
  X(oneSwipeFromTop, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(gestures, IntDefault, "IntDefault", "zero reads as 2", 2) \
  X(oneTopTriggerThreshold, FloatDefault, "FloatDefault", "zero reads as 12.0", 12.0f) \
  X(oneTopCursorFreezeThreshold, FloatDefault, "FloatDefault", "zero reads as 30.0", 30.0f) \
  X(cornerMaxXYDiff, FloatDefault, "FloatDefault", "zero reads as 35.0", 35.0f) \
  X(cornerTriggerThreshold, FloatDefault, "FloatDefault", "zero reads as 80.0", 80.0f) \
  X(cornerFreezeThreshold, FloatDefault, "FloatDefault", "zero reads as 85.0", 85.0f) \
  X(cornerStartMin, FloatDefault, "FloatDefault", "zero reads as 40.0", 40.0f) \
  X(cornerStartMax, FloatDefault, "FloatDefault", "zero reads as 60.0", 60.0f) \
  X(hapticFeedback, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(changeMenuBarIcon, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(keyMenuBarIcon, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(applyToClick, OptionalBoolDefault, "OptionalBoolDefault", "acts as on") \
  X(applyToDrag, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(applyToMove, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(applyToScroll, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(matchingEvents, IntDefault, "IntDefault", "0") \
  X(winRemap, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(footprintAlpha, FloatDefault, "FloatDefault", "zero reads as 0.3", 0.3f) \
  X(footprintColor, JSONDefault<CodableColor>, "JSONDefault<CodableColor>", "nil") \
  X(seekRemapKeycode, IntDefault, "IntDefault", "0") \
  X(seekHoldMode, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(seekExecuteOnClose, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(seekFrontmost, OptionalBoolDefault, "OptionalBoolDefault", "acts as on") \
  X(seekFrontmostOnly, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(focusThenClick, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(capsSpaceEnter, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(capsWasdArrows, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(capsHjklArrows, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(capsIjklArrows, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(capsHomeSymbol, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(applyHyperToCapsArrows, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(homeEndLines, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(statusIcon, IntEnumDefault<StatusIcon>, "IntEnumDefault<StatusIcon>", \
    "productIcon", StatusIcon::productIcon) \
  X(logToFile, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(logDebug, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(pasteRemap, IntEnumDefault<PasteRemap>, "IntEnumDefault<PasteRemap>", \
    "right", PasteRemap::right) \
  X(pasteRemapped, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(modifierSeekMode, IntEnumDefault<ModifierSeekMode>, "IntEnumDefault<ModifierSeekMode>", \
    "clicks", ModifierSeekMode::clicks) \
  X(semicolonCycleSeek, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(seekOptions, OptionSetDefault<SeekOptions>, "OptionSetDefault<SeekOptions>", \
    "raw 1; zero reads as 1", SeekOptions{1}) \
  X(typeToSeek, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(typeToSeekEnabledAppIDs, JSONDefault<AppIdentifierSet>, "JSONDefault<set<string>>", "nil") \
  X(typeToSeekDisabledAppIDs, JSONDefault<AppIdentifierSet>, "JSONDefault<set<string>>", "nil") \
  X(leftRightShiftToCaps, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(doubleShiftToCaps, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(doubleShiftTime, DoubleDefault, "DoubleDefault", "zero reads as 0.4", 0.4) \
  X(shiftToBrace, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(shiftToBraceSelection, IntEnumDefault<Braces>, "IntEnumDefault<Braces>", \
    "parentheses", Braces::parentheses) \
  X(shiftDeleteToForward, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(hyperDeleteToForward, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(deleteToForward, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(keepExistingIohid, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(unified, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(iCloudSync, OptionalBoolDefault, "OptionalBoolDefault", "acts as off") \
  X(lastCloudSync, DateDefault, "DateDefault", "nil") \
  X(automaticUpdateChecks, BoolDefault, "BoolDefault", "false")

// One line of the registry for tools and the configuration document.
struct DefaultDescription {
  std::string_view key;
  std::string_view className;
  // "false", "nil", "zero reads as 57", "acts as on", "productIcon", ...
  std::string_view defaultDescription;
};

// The registry: one typed setting per key, each created on first access (once, safely from
// any thread) and kept for the life of the registry.
class Defaults {
 public:
  Defaults(NotificationCenter& notifications, SettingsStore& store);
  ~Defaults();
  Defaults(const Defaults&) = delete;
  Defaults& operator=(const Defaults&) = delete;

#define QUINTREL_DEFAULTS_ACCESSOR(name, Type, className, defaultText, ...) Type& name();
  QUINTREL_DEFAULTS_TABLE(QUINTREL_DEFAULTS_ACCESSOR)
#undef QUINTREL_DEFAULTS_ACCESSOR

  // Made where it is used (the HID listener's alert), not a registry member: it is absent
  // from descriptions() and all(), and listed by extraDescriptions().
  BoolDefault& suppressInitializationIssue();

  // The registry's members in table order.
  static std::span<const DefaultDescription> descriptions();
  // Keys the program uses outside the registry.
  static std::span<const DefaultDescription> extraDescriptions();
  // Registry members and extra keys alike; nothing for an unknown key.
  static const DefaultDescription* describe(std::string_view key);

  // Every registry member in table order (creating those not yet created).
  std::vector<std::reference_wrapper<Default>> all();
  // A registry member or extra key by name; nullptr when unknown.
  Default* find(std::string_view key);
  // Re-reads these keys from the domain after another process changed them, announcing
  // each change (unknown keys are skipped).
  void reload(const std::vector<std::string>& keys);

  SettingsContext& context() { return context_; }
  NotificationCenter& notifications() { return context_.notifications(); }
  SettingsStore& store() { return context_.store(); }

  // The cloud-upload hook: a set of a key in the synchronised list calls it with the key.
  void setSyncHook(SettingsContext::SyncHook hook) { context_.setSyncHook(std::move(hook)); }
  void setSynchronisedKeys(std::vector<std::string> keys) {
    context_.setSynchronisedKeys(std::move(keys));
  }
  // The synchronised list as settings, in list order; unknown keys are left out.
  std::vector<std::reference_wrapper<Default>> synchronisedDefaults();

 private:
  // A member built on first use. The fast path is one acquire load, cheap enough for the
  // input threads that read settings on every event.
  template <typename T>
  class Lazy {
   public:
    template <typename Make>
    T& get(Make&& make) {
      if (T* existing = pointer_.load(std::memory_order_acquire)) return *existing;
      std::call_once(once_, [&] {
        owned_ = make();
        pointer_.store(owned_.get(), std::memory_order_release);
      });
      return *pointer_.load(std::memory_order_acquire);
    }

   private:
    std::atomic<T*> pointer_{nullptr};
    std::once_flag once_;
    std::unique_ptr<T> owned_;
  };

  SettingsContext context_;

#define QUINTREL_DEFAULTS_MEMBER(name, Type, className, defaultText, ...) Lazy<Type> name##_;
  QUINTREL_DEFAULTS_TABLE(QUINTREL_DEFAULTS_MEMBER)
#undef QUINTREL_DEFAULTS_MEMBER
  Lazy<BoolDefault> suppressInitializationIssue_;
};

}  // namespace quintrel
