#pragma once

#include <QLabel>
#include <memory>

#include "ports/PopoverView.h"

namespace quintrel {

// A small frameless box of text that closes on the next click anywhere.
class QtPopover : public PopoverView {
 public:
  explicit QtPopover(const std::string& text);
  void showRightOf(const ControlView& anchor) override;
  QWidget* widget() const { return box_.get(); }

 private:
  std::unique_ptr<QLabel> box_;
};

}  // namespace quintrel
