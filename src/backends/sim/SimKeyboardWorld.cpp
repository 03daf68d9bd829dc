/*
 * Starts the pipeline on virtual time and collects its log lines in memory through a console
 * destination that is created on first request.
 */
#include "backends/sim/SimKeyboardWorld.h"

#include "logging/ConsoleDestination.h"

namespace quintrel {

SimKeyboardWorld::SimKeyboardWorld() = default;

SimKeyboardWorld::~SimKeyboardWorld() {
  // By member order logLines_ would die before pipeline_, so the pipeline goes first, while a line
  // it logs on the way out still has somewhere to land.
  pipeline_.reset();
  logging.removeAllDestinations();
}

void SimKeyboardWorld::start(Scheduler* sharedQueue, GestureEventSink* gestures,
                             const std::function<void()>& withTap) {
  if (pipeline_) return;
  pipeline_ = std::make_unique<KeyboardPipeline>(env, gestures, sharedQueue);
  pipeline_->start();
  if (withTap) withTap();
  runtime.runUntilIdle();
  runtime.advance(Duration(0.4));
}

const std::vector<std::string>& SimKeyboardWorld::captureLog() {
  if (!console_) {
    console_ = std::make_shared<ConsoleDestination>(runtime, systemLog);
    console_->format = "$L $M";
    console_->asynchronously = false;
    console_->standardOutput = [this](std::string_view line) { logLines_.emplace_back(line); };
    logging.addDestination(console_);
  }
  return logLines_;
}

}  // namespace quintrel
