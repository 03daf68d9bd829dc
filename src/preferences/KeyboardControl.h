#pragma once

namespace quintrel {

// What the preferences ask of the keyboard pipeline after a keyboard setting changes.
class KeyboardControl {
 public:
  virtual ~KeyboardControl() = default;
  // Rebuilds the driver-level key mapping from the settings and writes it to the keyboards.
  virtual void applyKeyRemaps() = 0;
  // Starts or stops the HID key listener as the settings now require.
  virtual void refreshListening() = 0;
};

}  // namespace quintrel
