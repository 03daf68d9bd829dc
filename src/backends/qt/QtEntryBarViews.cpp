/*
 * Sends the field's key events to the panel and unhooks the child widgets before the members are
 * destroyed.
 */
#include "backends/qt/QtEntryBarViews.h"

namespace quintrel {

QtEntryBarViews::QtEntryBarViews() {
  field_.setKeyFilters([this](const EntryBarKeyEvent& event) { return panel_.monitorKeyDown(event); },
                       [this](const EntryBarKeyEvent& event) { panel_.monitorFlagsChanged(event); });
}

QtEntryBarViews::Release::~Release() {
  // release_ is declared last and so destroyed first. Left in place, the children would be deleted
  // by the panel although they are members of this object.
  views.field_.setParent(nullptr);
  views.list_.setParent(nullptr);
  views.button_.setParent(nullptr);
}

}  // namespace quintrel
