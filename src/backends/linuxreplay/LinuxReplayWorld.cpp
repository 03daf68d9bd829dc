/*
 * Runs the keyboard machine and pipeline against recorded devices on a manual clock. Input goes
 * into io through send(), serviceAll() makes the machine read it and drains the runtime, and the
 * write observer turns the resulting key events into output lines. Before start() there is no
 * pipeline: plugged paths are only remembered and events are not serviced.
 */
#include "backends/linuxreplay/LinuxReplayWorld.h"

#include <linux/input.h>

#include <algorithm>
#include <cstdio>

namespace quintrel {

LinuxReplayWorld::LinuxReplayWorld() {
  // Written events are stamped with virtual time, so the times in the output do not depend on how
  // fast the replay runs.
  io.setClock([this] { return runtime.manualClock().elapsed(); });
  io.setWriteObserver([this](const RecordedDeviceIo::VirtualDevice&,
                             const RecordedDeviceIo::WrittenEvent& event) {
    if (event.type != EV_KEY) return;
    const auto name = LinuxKeyTable::name(event.code);
    // A code without a name is printed as its number: code 700 pressed at 1.25 s would give "1.250
    // out 700 1" if the table lacks it.
    char line[96];
    std::snprintf(line, sizeof line, "%.3f out %s %d", event.time,
                  name ? std::string(*name).c_str() : std::to_string(event.code).c_str(),
                  event.value);
    output_.emplace_back(line);
  });
}

LinuxReplayWorld::~LinuxReplayWorld() {
  // The pipeline goes first because it works on env and the machine, which are still whole here.
  pipeline_.reset();
  // The machine lets go of held keys after the output list is gone.
  io.setWriteObserver({});
  logging.removeAllDestinations();
}

void LinuxReplayWorld::start() {
  if (pipeline_) return;
  std::string error;
  if (!machine.createVirtualKeyboard(RecordedDeviceIo::kUinputPath, error)) {
    logging.error("Virtual keyboard: " + error);
  }
  for (const auto& path : plugged_) {
    // A keyboard the machine does not take is logged and the loop goes on with the next one.
    if (!machine.addKeyboard(path, error)) logging.info(error);
  }
  pipeline_ = std::make_unique<KeyboardPipeline>(env, nullptr, nullptr);
  pipeline_->start();
  runtime.runUntilIdle();
  runtime.advance(Duration(0.4));
}

void LinuxReplayWorld::plug(const std::string& path, const EvemuRecording& description) {
  io.addDevice(path, description, "replay/" + path);
  plugged_.push_back(path);
  if (!pipeline_) return;
  std::string error;
  if (!machine.addKeyboard(path, error)) logging.info(error);
  runtime.runUntilIdle();
}

void LinuxReplayWorld::unplug(const std::string& path) {
  io.removeDevice(path);
  std::erase(plugged_, path);
  serviceAll();
  runtime.runUntilIdle();
}

void LinuxReplayWorld::send(const std::string& path, std::uint16_t type, std::uint16_t code,
                            std::int32_t value) {
  io.push(path, type, code, value);
  if (pipeline_) serviceAll();
}

void LinuxReplayWorld::key(const std::string& path, std::uint16_t code, bool down) {
  send(path, EV_KEY, code, down ? 1 : 0);
  send(path, EV_SYN, SYN_REPORT, 0);
}

void LinuxReplayWorld::serviceAll() {
  for (int fd : machine.pollFds()) machine.service(fd);
  runtime.runUntilIdle();
}

void LinuxReplayWorld::advanceTo(double seconds) {
  // Time never runs backwards: a target at or before now() passes no time, but waiting input is
  // still serviced.
  const double by = seconds - now();
  if (by > 0) runtime.advance(Duration(by));
  if (pipeline_) serviceAll();
}

std::vector<std::string> LinuxReplayWorld::virtualKeysDown() const {
  std::vector<std::string> down;
  for (const auto& device : io.virtualDevices()) {
    if (device.destroyed) continue;
    // The last value written for a code decides, so 1 then 0 is up, while 1 then 2 (autorepeat) is
    // still down. The map also puts the names in order of key code.
    std::map<int, int> state;
    for (const auto& e : device.written) {
      if (e.type == EV_KEY) state[e.code] = e.value;
    }
    for (const auto& [code, value] : state) {
      if (value == 0) continue;
      const auto name = LinuxKeyTable::name(static_cast<LinuxKeyCode>(code));
      down.push_back(name ? std::string(*name) : std::to_string(code));
    }
  }
  return down;
}

}  // namespace quintrel
