#pragma once

#include <QWidget>
#include <memory>

#include "backends/qt/QtLabel.h"
#include "ports/AboutWindow.h"

namespace quintrel {

// The about window: the product's picture, its name, the version and the copyright line.
class QtAboutWindow : public AboutWindow {
 public:
  QtAboutWindow();
  ~QtAboutWindow() override;
  AboutViews aboutViews() override { return {*version_, *copyright_}; }
  void show() override;
  QWidget* window() const { return window_.get(); }

 private:
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<QtLabel> version_;
  std::unique_ptr<QtLabel> copyright_;
};

}  // namespace quintrel
