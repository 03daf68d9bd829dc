#pragma once

#include "backends/qt/QtEntryBarButton.h"
#include "backends/qt/QtEntryBarField.h"
#include "backends/qt/QtEntryBarList.h"
#include "backends/qt/QtEntryBarPanel.h"
#include "backends/qt/QtEntryBarScreens.h"
#include "ports/EntryBarViews.h"

namespace quintrel {

// One entry bar's Qt views. The field's key presses go through the panel's events first, as
// the bar's key monitor expects.
class QtEntryBarViews {
 public:
  QtEntryBarViews();
  QtEntryBarViews(const QtEntryBarViews&) = delete;
  QtEntryBarViews& operator=(const QtEntryBarViews&) = delete;
  EntryBarViews views() { return {panel_, screens_, panel_, field_, list_, button_}; }

  QtEntryBarPanel& panel() { return panel_; }
  QtEntryBarField& field() { return field_; }
  QtEntryBarList& list() { return list_; }

 private:
  // The panel adopts the field, list and button as its children; they are declared before it
  // and the panel lets go of them before they go.
  QtEntryBarField field_;
  QtEntryBarList list_;
  QtEntryBarButton button_;
  QtEntryBarScreens screens_;
  QtEntryBarPanel panel_{field_, list_, button_};
  struct Release {
    QtEntryBarViews& views;
    ~Release();
  } release_{*this};
};

}  // namespace quintrel
