#pragma once

#include <QLabel>

#include "backends/qt/QtControl.h"
#include "backends/qt/QtImages.h"
#include "ports/ImageView.h"

namespace quintrel {

// Shows one of the application's drawn images by name, in the label's text colour.
class QtImage : public QtControlBase<ImageView> {
 public:
  QtImage(QLabel* label, int size) : QtControlBase(label), label_(label), size_(size) {}
  void setImageName(const std::string& name) override {
    name_ = name;
    label_->setPixmap(QtImages::pixmap(name, size_, label_->palette().color(QPalette::WindowText),
                                       label_->devicePixelRatioF()));
  }
  const std::string& imageName() const { return name_; }

 private:
  QLabel* label_;
  int size_;
  std::string name_;
};

}  // namespace quintrel
