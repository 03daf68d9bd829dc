#pragma once

#include <string>
#include <vector>

#include "ports/LogView.h"

namespace quintrel {

// A log text view without a screen: keeps the text with its attributes and whether the
// user is looking at the end. Appending text moves the end away from a view that is not
// following it, like a real scroll view.
class SimLogView : public LogView {
 public:
  struct Run {
    std::string text;
    LogTextAttributes attributes;
  };

  void showWindow() override { open_ = true; }
  bool isWindowOpen() const override { return open_; }
  void appendText(std::string_view text, const LogTextAttributes& attributes) override;
  bool isVisibleBottomAtEnd() const override { return atEnd_; }
  void scrollToEnd() override;

  // The user closes the window or scrolls up/down to the end.
  void closeWindow() { open_ = false; }
  void scrollAwayFromEnd() { atEnd_ = false; }

  std::string text() const;
  const std::vector<Run>& runs() const { return runs_; }
  int scrollToEndCount() const { return scrollToEndCount_; }

 private:
  bool open_ = false;
  bool atEnd_ = true;
  std::vector<Run> runs_;
  int scrollToEndCount_ = 0;
};

}  // namespace quintrel
