#pragma once

#include <vector>

#include "base/NotificationCenter.h"
#include "keyboard/KeyMappingEntry.h"
#include "keyboard/KeyboardEnvironment.h"
#include "keyboard/KeyboardListener.h"

namespace quintrel {

// The program's driver key mapping and its writing to every keyboard ("UserKeyMapping").
// One per process. Main thread.
class HidRemap {
 public:
  explicit HidRemap(KeyboardEnvironment& env);
  HidRemap(const HidRemap&) = delete;
  HidRemap& operator=(const HidRemap&) = delete;

  // Whether the mapping has an entry for this source (Caps Lock remapped at the driver: 57).
  bool contains(HidUsage source) const;
  // Replaces the first entry for the source by its identity entry and writes.
  void unmap(HidUsage source);
  // Appends an entry and writes.
  void add(HidUsage source, HidUsage destination);
  // Resets every key the program mapped and writes.
  void clearMapping();
  // unmap, add, and make sure new keyboards get the mapping too.
  void remapKey(HidUsage source, HidUsage destination);
  // Writes the mapping to every keyboard, then forgets the identity entries that were only
  // needed to reset keys once.
  void remap();

  // The entries other tools left on the keyboards.
  std::vector<KeyMappingEntry> readExistingMapping();

  const std::vector<KeyMappingEntry>& mapping() const { return mapping_; }
  KeyboardListener& keyboardListener() { return keyboardListener_; }

 private:
  KeyboardEnvironment& env_;
  std::vector<KeyMappingEntry> mapping_;
  KeyboardListener keyboardListener_;
  NotificationCenter::Subscription keyboardAddedOrRemoved_;
};

}  // namespace quintrel
