#pragma once

#include <QPlainTextEdit>
#include <memory>

#include "ports/LogView.h"

namespace quintrel {

// The log window: read-only text that grows at the end and follows new lines while the user
// looks at the end.
class QtLogView : public LogView {
 public:
  QtLogView();
  void showWindow() override;
  bool isWindowOpen() const override { return text_->isVisible(); }
  void appendText(std::string_view text, const LogTextAttributes& attributes) override;
  bool isVisibleBottomAtEnd() const override;
  void scrollToEnd() override;
  QPlainTextEdit* window() const { return text_.get(); }

 private:
  std::unique_ptr<QPlainTextEdit> text_;
};

}  // namespace quintrel
