/*
 * Merges the plug-ins, the program start and the recorded events of several keyboards into one
 * timeline and plays it into a LinuxReplayWorld. Each moment first moves virtual time forward and
 * then acts, so timers due in between fire before the next input. The result is the world's list
 * of lines written to the virtual keyboard.
 */
#include "backends/linuxreplay/EvemuReplay.h"

#include <algorithm>

#include "backends/linuxreplay/LinuxReplayWorld.h"

namespace quintrel {

std::vector<std::string> EvemuReplay::run(const std::vector<Keyboard>& keyboards,
                                          const SettingsStore& settings, double startAt) {
  LinuxReplayWorld world;
  for (const auto& [key, value] : settings.entries()) world.store.setValue(key, value);

  // Every moment something happens, in time order; at equal times, plugs first, then the
  // start, then events in file order.
  struct Moment {
    double time;
    int kind;  // 0 plug, 1 start, 2 event
    std::size_t keyboard;
    std::size_t event;
  };
  std::vector<Moment> moments;
  for (std::size_t k = 0; k < keyboards.size(); ++k) {
    moments.push_back({keyboards[k].pluggedAt, 0, k, 0});
    const auto& events = keyboards[k].recording.events;
    for (std::size_t e = 0; e < events.size(); ++e) moments.push_back({events[e].time(), 2, k, e});
  }
  moments.push_back({startAt, 1, 0, 0});
  // With startAt 0, a keyboard plugged at 0 and an event at 0 sort as plug, start, event. The sort
  // must be stable, since a recording often has several events with one time, such as a key and
  // its report.
  std::stable_sort(moments.begin(), moments.end(), [](const Moment& a, const Moment& b) {
    return a.time != b.time ? a.time < b.time : a.kind < b.kind;
  });

  std::vector<bool> plugged(keyboards.size(), false);
  auto path = [](std::size_t k) { return "/dev/input/event" + std::to_string(k + 1); };
  for (const Moment& m : moments) {
    world.advanceTo(m.time);
    if (m.kind == 0) {
      world.plug(path(m.keyboard), keyboards[m.keyboard].recording);
      plugged[m.keyboard] = true;
    } else if (m.kind == 1) {
      world.start();
    } else if (plugged[m.keyboard]) {
      const EvemuEvent& e = keyboards[m.keyboard].recording.events[m.event];
      world.send(path(m.keyboard), e.type, e.code, e.value);
    }
  }
  // Let pending timers (quick presses, delayed releases) finish.
  world.advanceTo(world.now() + 2.0);
  return world.output();
}

}  // namespace quintrel
