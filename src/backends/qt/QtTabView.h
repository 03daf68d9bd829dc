#pragma once

#include <QStackedWidget>
#include <QStringList>

#include "ports/TabView.h"

namespace quintrel {

// The preferences window's pages, one shown at a time, each with its label.
class QtTabView : public TabView {
 public:
  QtTabView(QStackedWidget* pages, QStringList labels) : pages_(pages), labels_(std::move(labels)) {}
  int itemCount() const override { return pages_->count(); }
  void selectItem(int index) override { pages_->setCurrentIndex(index); }
  std::string itemLabel(int index) const override {
    return index >= 0 && index < labels_.size() ? labels_[index].toStdString() : std::string();
  }

 private:
  QStackedWidget* pages_;
  QStringList labels_;
};

}  // namespace quintrel
