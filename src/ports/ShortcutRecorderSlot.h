#pragma once

#include <string>

#include "ports/ControlView.h"

namespace quintrel {

// A place in a view that holds the recorder field of a named global shortcut. The toolkit
// layer makes the field, binds it to the shortcut and adds it here.
class ShortcutRecorderSlot : public ControlView {
 public:
  virtual void addShortcutRecorder(const std::string& shortcutName) = 0;
};

}  // namespace quintrel
