/*
 * Turns a menu request into a plain record: the item titles in menu order and the position asked
 * for, added after the earlier requests.
 */
#include "backends/sim/SimEntryBarSearchButton.h"

namespace quintrel {

void SimEntryBarSearchButton::popUpMenu(const EntryBarMenu& menu, const EntryBarPoint& at) {
  PoppedMenu popped{{}, at};
  for (const auto& item : menu.items) popped.titles.push_back(item.title);
  popped_.push_back(std::move(popped));
}

}  // namespace quintrel
