/*
 * Keeps named key combinations grabbed on the root window and runs their handlers when the key
 * comes up. Keys and handlers live in separate maps joined by name, so either may be set first.
 * While enabled, setKeys grabs at once; while disabled it only stores the keys, and setEnabled
 * grabs them later. The owner watches connectionNumber and calls dispatchEvents, which remembers
 * the pressed shortcut and queues its handler on the main queue at the release.
 */
#include "backends/x11/X11GlobalShortcuts.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace quintrel {
namespace {

// Lock bits are left out on purpose: an event's state is cut down to these before it is compared
// with a shortcut's modifiers.
constexpr unsigned int kShortcutModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// The recorder's names for keys whose X name differs ("PgUp" is "Prior").
constexpr std::pair<const char*, const char*> kKeyNames[] = {
    {"Esc", "Escape"},     {"Backspace", "BackSpace"}, {"Ins", "Insert"},   {"Del", "Delete"},
    {"PgUp", "Prior"},     {"PgDown", "Next"},         {"Space", "space"},  {"Enter", "KP_Enter"},
    {"Print", "Print"},    {"Pause", "Pause"},         {"Menu", "Menu"},    {"ScrollLock", "Scroll_Lock"},
};

constexpr std::pair<const char*, unsigned int> kModifierNames[] = {
    {"Ctrl", ControlMask}, {"Alt", Mod1Mask}, {"Shift", ShiftMask}, {"Meta", Mod4Mask},
};

bool refused = false;
// BadAccess is the server's answer when another client holds the same grab. Other errors are
// swallowed without counting as a refusal.
int noteRefusal(Display*, XErrorEvent* event) {
  if (event->error_code == BadAccess) refused = true;
  return 0;
}

// The modifier bit Num Lock sets on this server (Mod2 on most).
unsigned int numLockMask(Display* display) {
  unsigned int mask = 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return Mod2Mask;
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  // The map holds max_keypermod key codes for each of the eight modifiers, with 0 in unused slots.
  // A keyboard without Num Lock also gives code 0, which would match those slots, so the search is
  // skipped. Found under modifier 4, the mask is 1 << 4 = 16, which is Mod2Mask.
  for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask != 0 ? mask : Mod2Mask;
}

}  // namespace

std::optional<X11KeyCombination> X11KeyCombination::parse(const std::string& text, std::string& error) {
  X11KeyCombination keys;
  std::string rest = text;
  // "Ctrl++" ends in the plus key itself: the last part is the key, whatever it is.
  for (;;) {
    // Each round takes one modifier off the front. "Ctrl++" gives up "Ctrl" and leaves "+", whose
    // plus is the last character, so the loop stops with "+" as the key.
    const auto plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string part = rest.substr(0, plus);
    bool known = false;
    for (const auto& [name, mask] : kModifierNames) {
      if (part == name) {
        keys.modifiers |= mask;
        known = true;
      }
    }
    if (!known) {
      error = "\"" + part + "\" in the shortcut \"" + text + "\" is not a modifier";
      return std::nullopt;
    }
    rest = rest.substr(plus + 1);
  }
  // Only an empty text gets here. "Ctrl+" stays whole, as its plus is last, and fails the keysym
  // lookup below instead.
  if (rest.empty()) {
    error = "the shortcut \"" + text + "\" has no key";
    return std::nullopt;
  }
  // A name without an entry in the table, such as "F5", is passed to Xlib unchanged.
  std::string xName = rest;
  for (const auto& [qtName, name] : kKeyNames) {
    if (rest == qtName) xName = name;
  }
  if (rest.size() == 1) {
    // A character key: Latin-1 keysyms are the characters' own codes, letters lower case.
    const auto c = static_cast<unsigned char>(rest[0]);
    // "S" is stored as 's' (83 - 65 + 97 = 115). Shift belongs in the modifiers, so "S" and "s"
    // mean the same key.
    keys.keysym = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    if (c < 0x20 || c > 0x7e) {
      error = "the key of the shortcut \"" + text + "\" is not known";
      return std::nullopt;
    }
    return keys;
  }
  keys.keysym = XStringToKeysym(xName.c_str());
  if (keys.keysym == NoSymbol) {
    error = "the key \"" + rest + "\" of the shortcut \"" + text + "\" is not known";
    return std::nullopt;
  }
  return keys;
}

std::unique_ptr<X11GlobalShortcuts> X11GlobalShortcuts::open(const std::string& displayName, Scheduler& mainQueue,
                                                             std::string& error) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) {
    error = "cannot open the X display for the shortcuts";
    return nullptr;
  }
  // One press and one release for a held shortcut, not a pair per repeat.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  return std::unique_ptr<X11GlobalShortcuts>(new X11GlobalShortcuts(display, mainQueue));
}

X11GlobalShortcuts::X11GlobalShortcuts(Display* display, Scheduler& mainQueue)
    : display_(display), mainQueue_(mainQueue) {
  const unsigned int numLock = numLockMask(display);
  // A key grab matches the modifier state exactly, so each lock state needs its own grab.
  lockCombinations_ = {0u, static_cast<unsigned int>(LockMask), numLock, LockMask | numLock};
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
  if (enabled_) {
    for (const auto& [name, keys] : keys_) ungrab(keys);
  }
  XCloseDisplay(display_);
}

void X11GlobalShortcuts::onKeyUp(const std::string& name, std::function<void()> handler) {
  handlers_[name] = std::move(handler);
}

void X11GlobalShortcuts::removeHandler(const std::string& name) { handlers_.erase(name); }

void X11GlobalShortcuts::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  for (auto it = keys_.begin(); it != keys_.end();) {
    // Another client may have taken the keys while the grabs were released. Such a shortcut loses
    // its keys without an error and needs setKeys to get new ones. On disabling, the entries stay
    // in the map for the next enabling.
    if (enabled && !grab(it->second)) {
      it = keys_.erase(it);  // taken by another program meanwhile
      continue;
    }
    if (!enabled) ungrab(it->second);
    ++it;
  }
}

bool X11GlobalShortcuts::setKeys(const std::string& name, std::optional<X11KeyCombination> keys,
                                 std::string& error) {
  // The old keys go first, whatever comes next, so a refused change leaves the shortcut with none
  // rather than with its former ones.
  if (const auto old = keys_.find(name); old != keys_.end()) {
    if (enabled_) ungrab(old->second);
    keys_.erase(old);
  }
  if (!keys) return true;
  if (enabled_ && !grab(*keys)) {
    const char* keyName = XKeysymToString(keys->keysym);
    error = std::string("the keys of \"") + name + "\" (" + (keyName ? keyName : "?") +
            ") are not free: another program or the desktop uses them";
    return false;
  }
  keys_[name] = *keys;
  return true;
}

bool X11GlobalShortcuts::grab(const X11KeyCombination& keys) {
  const KeyCode code = XKeysymToKeycode(display_, keys.keysym);
  if (code == 0) return false;
  const Window root = DefaultRootWindow(display_);
  // Flushes out errors of earlier requests, so that they reach the old handler and are not taken
  // for a refusal of these grabs.
  XSync(display_, False);
  refused = false;
  auto* previous = XSetErrorHandler(noteRefusal);
  for (unsigned int locks : lockCombinations_) {
    XGrabKey(display_, code, keys.modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
  }
  // XGrabKey has no reply; a refusal shows only after this round trip, which must come before the
  // handler is put back.
  XSync(display_, False);
  XSetErrorHandler(previous);
  // Some of the four grabs may have succeeded, and a shortcut must not work under only some lock
  // states.
  if (refused) ungrab(keys);
  return !refused;
}

void X11GlobalShortcuts::ungrab(const X11KeyCombination& keys) {
  const KeyCode code = XKeysymToKeycode(display_, keys.keysym);
  if (code == 0) return;
  for (unsigned int locks : lockCombinations_) {
    XUngrabKey(display_, code, keys.modifiers | locks, DefaultRootWindow(display_));
  }
  // Without the flush the releases could sit in Xlib's buffer and the keys would stay blocked for
  // other programs.
  XFlush(display_);
}

int X11GlobalShortcuts::connectionNumber() const { return ConnectionNumber(display_); }

void X11GlobalShortcuts::dispatchEvents() {
  // XPending also reads what has arrived without blocking, so XNextEvent is called only when an
  // event is queued.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == KeyPress) {
      // Ctrl+Alt with Num Lock on Mod2 arrives as 4 + 8 + 16 = 28; the mask leaves 12, equal to
      // the stored modifiers.
      const unsigned int held = event.xkey.state & kShortcutModifiers;
      pressed_.reset();
      for (const auto& [name, keys] : keys_) {
        if (XKeysymToKeycode(display_, keys.keysym) == event.xkey.keycode && keys.modifiers == held) {
          pressed_ = name;
        }
      }
    } else if (event.type == KeyRelease && pressed_) {
      // The modifiers may be let go before the key: the key's release ends the shortcut.
      const auto keys = keys_.find(*pressed_);
      // The release of some other key leaves the shortcut pending. A shortcut whose keys were
      // removed in the meantime runs nothing.
      if (keys == keys_.end() || XKeysymToKeycode(display_, keys->second.keysym) != event.xkey.keycode) continue;
      const auto handler = handlers_.find(*pressed_);
      pressed_.reset();
      // The press may have come before setEnabled(false) or removeHandler, so both are checked
      // again at the release.
      if (enabled_ && handler != handlers_.end()) mainQueue_.async(handler->second);
    }
  }
}

}  // namespace quintrel
