#pragma once

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "ports/AccessibilityGuideWindow.h"

namespace quintrel {

class QtGuideWidget;

// The window that tells the user how to give Quintrel access to the input devices. Closing it
// is the user's "quit" and goes to the events.
class QtAccessibilityGuideWindow : public AccessibilityGuideWindow {
 public:
  QtAccessibilityGuideWindow();
  ~QtAccessibilityGuideWindow() override;
  void setEvents(AccessibilityGuideEvents* events) override;
  void setTitlebarTransparent(bool transparent) override { transparentTitle_ = transparent; }
  void setPathText(const std::string& text) override;
  void setButtonTitle(const std::string& title) override;
  void setPadlockHidden(bool hidden) override;
  void showAndMakeKey() override;
  void close() override;
  bool isMiniaturized() const override;
  void deminiaturize() override;
  QWidget* window() const;

 private:
  std::unique_ptr<QtGuideWidget> window_;
  QLabel* path_;
  QPushButton* button_;
  QLabel* padlock_;
  AccessibilityGuideEvents* events_ = nullptr;
  bool transparentTitle_ = false;
};

class QtAccessibilityGuideWindowFactory : public AccessibilityGuideWindowFactory {
 public:
  std::shared_ptr<AccessibilityGuideWindow> makeGuideWindow() override {
    auto window = std::make_shared<QtAccessibilityGuideWindow>();
    last_ = window;
    return window;
  }
  std::shared_ptr<QtAccessibilityGuideWindow> lastWindow() const { return last_.lock(); }

 private:
  std::weak_ptr<QtAccessibilityGuideWindow> last_;
};

}  // namespace quintrel
