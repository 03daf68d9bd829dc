#pragma once

#include <any>
#include <string>

#include "ports/EntryBarAppearance.h"
#include "ports/EntryBarGeometry.h"

namespace quintrel {

// Everything the toolkit needs to build the bar's views once: a rounded, bordered root view
// that drags the window, a material background, and a vertical stack of the search row
// (action button, field, click-to-focus filler, feedback label, trailing views) over the
// matches list.
struct EntryBarLayout {
  EntryBarSize size;                  // root view and background
  double borderCornerRadius = 8;      // root view's layer
  double borderWidth = 1;             // tertiary label colour
  double backgroundCornerRadius = 7;  // material background
  int material = 6;                   // toolkit's raw visual-effect material
  EntryBarEdgeInsets edgeInsets;      // of the vertical content stack

  double searchRowMaxHeight = 24;
  double searchRowSpacing = 0;
  double searchRowLeadingInset = 10;  // from the content stack's leading edge
  EntryBarFont font;
  std::string placeholder;
  // The field is borderless, without background or focus ring, and truncates; its natural
  // width follows its text (plus this padding), its natural height is fixed.
  double searchFieldPadding = 0;
  double searchFieldHeight = 40;

  bool showsSearchButton = false;  // left of the field, borderless
  double searchButtonMinWidth = 22;
  std::any trailingStackView;  // toolkit views placed at the row's right end; empty for none

  bool showsMatchesList = false;
  // False: the list never takes keyboard focus, so typing always stays in the field.
  bool matchesListTakesFocus = true;
  double rowHeight = 20;
  int listStyle = 3;  // the toolkit's source-list style; one column, no header, rows never
                      // drawn emphasised, scrollers hidden automatically
};

}  // namespace quintrel
