// No stuck keys, as a property: long random sequences of physical keys, settings changes,
// second keyboards and wakes, and once every key is up and the time-outs have passed, nothing
// is down for applications and their Caps Lock flag is the machine's Caps Lock state.
//
// Each sequence is a replay trace, so a failure prints the trace that reproduces it:
//   quintrel-replay failing.trace
// QUINTREL_STUCK_KEY_SEQUENCES sets how many run (make fuzz runs 100,000);
// QUINTREL_STUCK_KEY_SEED runs the sequences from that seed on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sim/TraceReplay.h"

namespace quintrel {
namespace {

struct Key {
  int usage;
  int page;
};

// Caps Lock, F18, every modifier, Fn, letters the caps-plus features use, arrows, space,
// escape and delete.
const std::vector<Key> kKeys = {{57, 7},  {109, 7}, {224, 7}, {225, 7}, {226, 7}, {227, 7}, {228, 7},
                                {229, 7}, {230, 7}, {231, 7}, {3, 255}, {4, 7},   {13, 7},  {26, 7},
                                {7, 7},   {80, 7},  {82, 7},  {44, 7},  {41, 7},  {42, 7},  {47, 7}};

// Settings a sequence may change, each with the values it picks from.
const std::vector<std::pair<std::string, std::vector<std::string>>> kSettings = {
    {"keyRemap", {"on", "off"}},
    {"physicalKeycode", {"57", "109", "227"}},
    {"mehRemap", {"on", "off"}},
    {"mehKeycode", {"57", "109", "231"}},
    {"capsLockRemapped", {"on", "off"}},
    {"executeQuickHyperKey", {"on", "off"}},
    {"quickHyperKeycode", {"41", "57"}},
    {"quickPressTimeout", {"0.2", "1"}},
    {"longPressCapsLockTurnsItOff", {"on", "off"}},
    {"hyperAsCapsLockDisables", {"on", "off"}},
    {"leftRightShiftToCaps", {"on", "off"}},
    {"doubleShiftToCaps", {"on", "off"}},
    {"shiftToBrace", {"on", "off"}},
    {"capsWasdArrows", {"on", "off"}},
    {"capsHjklArrows", {"on", "off"}},
    {"applyHyperToCapsArrows", {"on", "off"}},
    {"capsSpaceEnter", {"on", "off"}},
    {"deleteToForward", {"on", "off"}},
    {"shiftDeleteToForward", {"on", "off"}},
    {"pasteRemapped", {"on", "off"}},
    {"winRemap", {"on", "off"}},
};

std::string keyText(const Key& key) {
  return std::to_string(key.usage) + (key.page == 7 ? "" : " page=" + std::to_string(key.page));
}

std::string seconds(std::mt19937& random, double from, double to) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", std::uniform_real_distribution<double>(from, to)(random));
  return text;
}

// One random sequence as trace lines, ending with every key up and the time-outs passed.
std::vector<std::string> makeSequence(unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::vector<std::string> lines;
  const auto setSomething = [&] {
    const auto& [key, values] = kSettings[pick(kSettings.size())];
    lines.push_back("set " + key + " " + values[pick(values.size())]);
  };
  for (int i = 0, n = static_cast<int>(pick(6)); i < n; ++i) setSomething();

  std::vector<Key> held;
  int keyboards = 0;
  const int steps = 20 + static_cast<int>(pick(80));
  for (int step = 0; step < steps; ++step) {
    const auto roll = pick(100);
    if (roll < 35) {
      const Key& key = kKeys[pick(kKeys.size())];
      lines.push_back("down " + keyText(key));
      held.push_back(key);  // a second down of a held key is a repeat the machine ignores
    } else if (roll < 60 && !held.empty()) {
      const std::size_t which = pick(held.size());
      lines.push_back("up " + keyText(held[which]));
      std::erase_if(held, [&](const Key& k) { return k.usage == held[which].usage && k.page == held[which].page; });
    } else if (roll < 75) {
      // A quick tap or a long hold.
      const bool quick = pick(2) == 0;
      lines.push_back("tap " + keyText(kKeys[pick(kKeys.size())]) + " " +
                      (quick ? seconds(random, 0.005, 0.15) : seconds(random, 0.4, 3)));
    } else if (roll < 85) {
      lines.push_back("wait " + seconds(random, 0, pick(4) == 0 ? 2.5 : 0.3));
    } else if (roll < 92) {
      setSomething();
      if (pick(2) == 0) lines.push_back(pick(2) == 0 ? "remap" : "post presetsUpdated");
    } else if (roll < 96) {
      // Sleep, with whatever is held, then wake.
      lines.push_back("wait " + seconds(random, 5, 60));
      lines.push_back("wake");
    } else if (held.empty() && keyboards < 3) {
      // Keys come from the keyboard connected last; one is only plugged in with nothing held.
      ++keyboards;
      lines.push_back("keyboard vendor=" + std::string(pick(2) ? "1452" : "1133") + " product=" +
                      std::to_string(600 + keyboards) + " location=0x" + std::to_string(21 + keyboards) + "100000");
    } else {
      lines.push_back("click left");
    }
  }
  for (const Key& key : held) lines.push_back("up " + keyText(key));
  lines.push_back("wait 5");
  // A click carries the modifiers applications believe are held; a typed brace or a synthetic
  // key before it carries its own.
  lines.push_back("click left");
  return lines;
}

// What applications were left with, read from the machine's observations.
struct Outcome {
  std::set<int> keysDown;
  unsigned long long lastFlags = 0;
  bool capsLock = false;
};

Outcome outcomeOf(const std::vector<std::string>& observations) {
  Outcome outcome;
  for (const auto& line : observations) {
    std::istringstream words(line);
    std::string time, who, what;
    words >> time >> who >> what;
    if (who == "capslock") outcome.capsLock = what == "on";
    if (who != "app") continue;
    std::string rest;
    int keyCode = -1;
    if (what == "keydown" || what == "keyup" || what == "flagschanged") words >> keyCode;
    words >> rest;
    if (rest.rfind("flags=", 0) == 0) outcome.lastFlags = std::stoull(rest.substr(6), nullptr, 16);
    if (what == "keydown") outcome.keysDown.insert(keyCode);
    if (what == "keyup") outcome.keysDown.erase(keyCode);
  }
  return outcome;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

long fromEnvironment(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atol(value) : fallback;
}

TEST(StuckKeys, NothingStaysDownOnceEveryKeyIsUp) {
  constexpr unsigned long long kModifierFlags = 0x1e0000;  // Shift, Control, Option, Command
  constexpr unsigned long long kCapsLockFlag = 0x10000;
  const long count = fromEnvironment("QUINTREL_STUCK_KEY_SEQUENCES", 1500);
  const long firstSeed = fromEnvironment("QUINTREL_STUCK_KEY_SEED", 1);
  for (long seed = firstSeed; seed < firstSeed + count; ++seed) {
    const auto trace = makeSequence(static_cast<unsigned>(seed));
    TraceReplay::Reader reader;
    TraceReplay::Runner runner;
    std::vector<std::string> observations;
    for (const auto& line : trace) {
      std::optional<TraceReplay::Command> command;
      std::string error;
      ASSERT_TRUE(reader.parseLine(line, command, error)) << error << "\n" << joined(trace);
      if (!command) continue;
      runner.run(*command);
      for (auto& seen : runner.takeObservations()) observations.push_back(std::move(seen));
    }
    runner.finish();
    for (auto& seen : runner.takeObservations()) observations.push_back(std::move(seen));
    const Outcome outcome = outcomeOf(observations);
    const bool stuck = !outcome.keysDown.empty() || (outcome.lastFlags & kModifierFlags) != 0 ||
                       ((outcome.lastFlags & kCapsLockFlag) != 0) != outcome.capsLock;
    if (stuck) {
      std::string down;
      for (const int key : outcome.keysDown) down += " " + std::to_string(key);
      FAIL() << "seed " << seed << ": keys down for applications:" << (down.empty() ? " none" : down)
             << ", last flags 0x" << std::hex << outcome.lastFlags << std::dec << ", Caps Lock "
             << (outcome.capsLock ? "on" : "off") << ".\nThis trace reproduces it (quintrel-replay):\n"
             << joined(trace) << "\nwhat applications saw, last lines:\n"
             << joined(std::vector<std::string>(observations.end() - std::min<std::ptrdiff_t>(12, observations.size()),
                                                observations.end()));
    }
  }
}

}  // namespace
}  // namespace quintrel
