#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "ports/EntryBarContentView.h"
#include "ports/EntryBarLayout.h"
#include "ports/EntryBarPanel.h"

namespace quintrel {

class QtEntryBarButton;
class QtEntryBarField;
class QtEntryBarList;

// The entry bar's window and its content: a frameless panel above other windows that takes
// the keyboard, drawn as a rounded box, moved by dragging its background. It holds the search
// row (button, field, feedback) over the matches list.
class QtEntryBarPanel : public QWidget, public EntryBarPanel, public EntryBarContentView {
 public:
  QtEntryBarPanel(QtEntryBarField& field, QtEntryBarList& list, QtEntryBarButton& button);

  // The panel.
  void setEvents(EntryBarPanelEvents* events) override { events_ = events; }
  void setTitle(const std::string& title) override;
  void setFrameAutosaveName(const std::string& name) override;
  EntryBarRect frame() const override;
  void setFrame(const EntryBarRect& frame) override;
  void setFrameOrigin(const EntryBarPoint& origin) override;
  void makeKeyAndOrderFront() override;
  void orderOut() override;
  bool isKey() const override { return isActiveWindow(); }
  EntryBarModalSession beginModalSession() override { return {++sessions_}; }
  void runModalSession(EntryBarModalSession) override;
  void endModalSession(EntryBarModalSession) override {}

  // The application's key monitor: what the focused field receives passes here first.
  std::optional<EntryBarKeyEvent> monitorKeyDown(const EntryBarKeyEvent& event) {
    return events_ ? events_->keyDown(event) : std::optional<EntryBarKeyEvent>(event);
  }
  void monitorFlagsChanged(const EntryBarKeyEvent& event) {
    if (events_) events_->flagsChanged(event);
  }

  // The content.
  void setEvents(EntryBarContentEvents* events) override { contentEvents_ = events; }
  void build(const EntryBarLayout& layout) override;
  void setContentSize(const EntryBarSize& size) override;
  void setStackSpacing(double spacing) override;
  void setFeedbackText(const std::string& text) override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void saveFrame();

  QtEntryBarField& field_;
  QtEntryBarList& list_;
  QtEntryBarButton& button_;
  QVBoxLayout* stack_;
  QLabel* feedback_;
  EntryBarPanelEvents* events_ = nullptr;
  EntryBarContentEvents* contentEvents_ = nullptr;
  EntryBarLayout layout_;
  std::string autosaveName_;
  std::uint64_t sessions_ = 0;
  QPoint dragOffset_;
  bool movingItself_ = false;
};

}  // namespace quintrel
