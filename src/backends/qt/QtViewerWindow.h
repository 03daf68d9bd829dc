/*
 * Joins a Qt widget to the viewer window port, so that callers holding a ViewerWindow can size,
 * place, show and fill it without knowing Qt. The scene handed to present() is shared and
 * read-only here, and sceneChanged() asks for it to be painted again. The factory hands out
 * windows under shared ownership.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "ports/ViewerWindows.h"

namespace quintrel {

// A touch viewer window: draws its scene's circles and rectangles, scaled to the window when
// the scene fills it, and reports new sizes to the scene's owner.
class QtViewerWindow : public QWidget, public ViewerWindow {
 public:
  QtViewerWindow();

  void setContentSize(WindowSize size) override;
  WindowSize contentSize() const override;
  WindowPoint frameOrigin() const override;
  void setFrameOrigin(WindowPoint origin) override;
  // The qualified name matters: a plain show() would call this method again without end.
  void show() override { QWidget::show(); }
  void makeKeyAndOrderFront() override;
  bool isVisible() const override { return QWidget::isVisible(); }
  std::optional<std::string> identifier() const override { return identifier_; }
  void setIdentifier(std::string identifier) override { identifier_ = std::move(identifier); }
  void setDelegate(ViewerWindowDelegate* delegate) override { delegate_ = delegate; }
  void present(std::shared_ptr<const TouchScene> scene,
               std::function<void(WindowSize)> onResize) override;
  // update() only schedules a paint, so several changes in a row can be drawn at once.
  void sceneChanged() override { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::shared_ptr<const TouchScene> scene_;
  std::function<void(WindowSize)> onResize_;
  std::optional<std::string> identifier_;
  // Not owned: closeEvent calls through it, so it must outlive the window or be reset to null.
  ViewerWindowDelegate* delegate_ = nullptr;
};

class QtViewerWindowFactory : public ViewerWindowFactory {
 public:
  std::shared_ptr<ViewerWindow> makeViewerWindow() override {
    return std::make_shared<QtViewerWindow>();
  }
};

}  // namespace quintrel
