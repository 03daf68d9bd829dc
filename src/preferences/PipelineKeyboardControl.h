#pragma once

#include "preferences/KeyboardControl.h"

namespace quintrel {

class KeyboardPipeline;

// The keyboard pipeline's remapping and HID listener behind the preferences' requests. The
// preferences can open before the pipeline exists (while access is still being granted);
// until it is attached the requests do nothing, since starting the pipeline applies the
// remapping and refreshes the listener from the settings anyway.
class PipelineKeyboardControl : public KeyboardControl {
 public:
  // Null detaches.
  void attach(KeyboardPipeline* pipeline) { pipeline_ = pipeline; }

  void applyKeyRemaps() override;
  // Without restart: a listener that is still needed keeps running.
  void refreshListening() override;

 private:
  KeyboardPipeline* pipeline_ = nullptr;
};

}  // namespace quintrel
