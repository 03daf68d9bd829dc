/*
 * Forwards each request to the pipeline attached at that moment; a request made while detached is
 * dropped, not queued for later.
 */
#include "preferences/PipelineKeyboardControl.h"

#include "keyboard/KeyRemap.h"
#include "keyboard/KeyboardHID.h"
#include "keyboard/KeyboardPipeline.h"

namespace quintrel {

void PipelineKeyboardControl::applyKeyRemaps() {
  if (pipeline_) pipeline_->keyRemap().applyKeyRemaps();
}

void PipelineKeyboardControl::refreshListening() {
  if (pipeline_) pipeline_->keyboardHID().refreshListening(false);
}

}  // namespace quintrel
