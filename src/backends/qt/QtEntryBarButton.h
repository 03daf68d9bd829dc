/*
 * Joins a Qt tool button to the interface through which the entry bar drives it, with one raw
 * pointer for reporting mouse events back. That pointer is not owned, and while it is null nothing
 * is reported.
 */
#pragma once

#include <QToolButton>

#include "ports/EntryBarSearchButton.h"

namespace quintrel {

// The borderless action button left of the search field.
class QtEntryBarButton : public QToolButton, public EntryBarSearchButton {
 public:
  QtEntryBarButton();
  void setEvents(EntryBarSearchButtonEvents* events) override { events_ = events; }
  void setImage(const std::optional<EntryBarImage>& image) override;
  void setToolTip(const std::string& toolTip) override;
  // The class name is needed: an unqualified call would find this same method and recurse without
  // end.
  void setEnabled(bool enabled) override { QToolButton::setEnabled(enabled); }
  void setHidden(bool hidden) override { QToolButton::setHidden(hidden); }
  // Only changes the pressed look; setDown emits neither pressed nor clicked.
  void setHighlighted(bool highlighted) override { setDown(highlighted); }
  EntryBarRect bounds() const override;
  void popUpMenu(const EntryBarMenu& menu, const EntryBarPoint& at) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  EntryBarSearchButtonEvents* events_ = nullptr;
};

}  // namespace quintrel
