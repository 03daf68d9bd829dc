#pragma once

#include <string>
#include <string_view>

#include "ports/LogView.h"

namespace quintrel {

// The log window's text: appends lines in a fixed-width font and keeps following the end
// only while the user is looking at it. Main queue only.
class LogViewController {
 public:
  explicit LogViewController(LogView& textView) : textView_(textView) {}

  LogView& textView() { return textView_; }

  std::string font = "Monaco";
  double fontSize = 11;
  std::string textColorAttribute = "textColor";

  // Appends one line (a line feed is added).
  void append(std::string_view line);

 private:
  LogView& textView_;
};

}  // namespace quintrel
