#pragma once

#include "preferences/KeyboardControl.h"

namespace quintrel {

class KeyRemap;
class KeyboardHID;

// The keyboard pipeline's remapping and HID listener behind the preferences' requests.
class PipelineKeyboardControl : public KeyboardControl {
 public:
  PipelineKeyboardControl(KeyRemap& keyRemap, KeyboardHID& keyboardHID)
      : keyRemap_(keyRemap), keyboardHID_(keyboardHID) {}

  void applyKeyRemaps() override;
  // Without restart: a listener that is still needed keeps running.
  void refreshListening() override;

 private:
  KeyRemap& keyRemap_;
  KeyboardHID& keyboardHID_;
};

}  // namespace quintrel
