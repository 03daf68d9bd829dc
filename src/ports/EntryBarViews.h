#pragma once

#include "ports/EntryBarContentView.h"
#include "ports/EntryBarMatchesList.h"
#include "ports/EntryBarPanel.h"
#include "ports/EntryBarScreens.h"
#include "ports/EntryBarSearchButton.h"
#include "ports/EntryBarSearchField.h"

namespace quintrel {

// The toolkit side of one entry bar. The views are made by the toolkit layer, outlive the bar
// and are used by it alone; the screens may be shared.
struct EntryBarViews {
  EntryBarPanel& panel;
  EntryBarScreens& screens;
  EntryBarContentView& content;
  EntryBarSearchField& field;
  EntryBarMatchesList& list;
  EntryBarSearchButton& button;
};

}  // namespace quintrel
