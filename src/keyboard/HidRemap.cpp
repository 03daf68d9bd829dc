/*
 * Keeps a list of key mapping entries and writes it to the attached keyboards. The methods that
 * change the list end in remap(), which can merge in entries already on the keyboards, writes the
 * result to the services that conform to the keyboard usage, and then drops entries that map a key
 * to itself. A notification that a keyboard came or went runs the same write again.
 */
#include "keyboard/HidRemap.h"

#include <algorithm>

#include "base/Runtime.h"
#include "logging/Logging.h"
#include "ports/KeyboardServices.h"
#include "settings/Defaults.h"

namespace quintrel {
namespace {

constexpr std::uint32_t kDesktopPage = 1;
constexpr std::uint32_t kKeyboardUsage = 6;

bool hasSource(const std::vector<KeyMappingEntry>& list, std::uint64_t source) {
  return std::any_of(list.begin(), list.end(),
                     [source](const KeyMappingEntry& e) { return e.source == source; });
}

}  // namespace

HidRemap::HidRemap(KeyboardEnvironment& env) : env_(env), keyboardListener_(env) {
  keyboardAddedOrRemoved_ =
      env.runtime.notifications().subscribe("keyboardAddedOrRemoved", [this](auto&) { remap(); });
}

bool HidRemap::contains(HidUsage source) const {
  return hasSource(mapping_, KeyMappingEntry::fromUsages(source, source).source);
}

void HidRemap::unmap(HidUsage source) {
  const auto key = KeyMappingEntry::fromUsages(source, source);
  auto it = std::find_if(mapping_.begin(), mapping_.end(),
                         [&](const KeyMappingEntry& e) { return e.source == key.source; });
  if (it == mapping_.end()) return;
  // Erasing the entry alone would leave the key mapped on the keyboards. The identity entry makes
  // the next write map the key to itself, and remap() then removes it from the list.
  mapping_.erase(it);
  mapping_.push_back(key);
  remap();
}

void HidRemap::add(HidUsage source, HidUsage destination) {
  mapping_.push_back(KeyMappingEntry::fromUsages(source, destination));
  remap();
}

void HidRemap::clearMapping() {
  // Turning entries into identities first lets remap() reset the keys; its last step then leaves
  // the list empty.
  for (auto& entry : mapping_) entry.destination = entry.source;
  remap();
}

void HidRemap::remapKey(HidUsage source, HidUsage destination) {
  // Removes the old entry first, so that add() does not leave two destinations for one source.
  unmap(source);
  add(source, destination);
  keyboardListener_.start();
}

std::vector<KeyMappingEntry> HidRemap::readExistingMapping() {
  std::vector<KeyMappingEntry> existing;
  auto client = env_.keyboardServices.createClient();
  const auto services = client->services();
  if (!services) {
    env_.logging.info("Unable to list keyboard services");
    return existing;
  }
  for (const auto service : *services) {
    if (!client->conformsTo(service, kDesktopPage, kKeyboardUsage)) continue;
    if (auto entries = client->userKeyMapping(service)) {
      existing.insert(existing.end(), entries->begin(), entries->end());
    }
  }
  return existing;
}

void HidRemap::remap() {
  env_.logging.info("Key mapping: " + describeKeyMapping(mapping_));

  std::vector<KeyMappingEntry> list;
  if (env_.defaults.keepExistingIohid().isOn()) {
    // The program's own entry wins over a foreign one for the same source. Identity entries count
    // too, so a key being reset is not mapped again by its old entry read back from a keyboard.
    for (const auto& entry : readExistingMapping()) {
      // Every keyboard reports the same foreign entries; keep each once, or the list would
      // grow with every write.
      if (hasSource(mapping_, entry.source)) continue;
      if (std::find(list.begin(), list.end(), entry) != list.end()) continue;
      list.push_back(entry);
    }
  }
  list.insert(list.end(), mapping_.begin(), mapping_.end());

  auto client = env_.keyboardServices.createClient();
  if (const auto services = client->services()) {
    for (const auto service : *services) {
      if (!client->conformsTo(service, kDesktopPage, kKeyboardUsage)) continue;
      // A failed write is logged and the loop goes on to the next keyboard.
      if (!client->setUserKeyMapping(service, list)) {
        env_.logging.info("Unable to set keyboard mapping");
      }
    }
  }

  std::erase_if(mapping_, [](const KeyMappingEntry& e) { return e.isIdentity(); });
}

}  // namespace quintrel
