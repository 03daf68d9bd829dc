#include "preferences/PipelineKeyboardControl.h"

#include "keyboard/KeyRemap.h"
#include "keyboard/KeyboardHID.h"

namespace quintrel {

void PipelineKeyboardControl::applyKeyRemaps() { keyRemap_.applyKeyRemaps(); }

void PipelineKeyboardControl::refreshListening() { keyboardHID_.refreshListening(false); }

}  // namespace quintrel
