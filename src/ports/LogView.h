#pragma once

#include <string>
#include <string_view>

namespace quintrel {

// How appended log text looks.
struct LogTextAttributes {
  std::string fontName;   // a fixed-width font
  double fontSize = 0;    // points
  std::string textColor;  // a named colour of the toolkit, e.g. "textColor"
};

// The log window's scrolling text view. Used only on the main queue.
class LogView {
 public:
  virtual ~LogView() = default;

  virtual void showWindow() = 0;
  virtual bool isWindowOpen() const = 0;
  // Appends text at the end of the document.
  virtual void appendText(std::string_view text, const LogTextAttributes& attributes) = 0;
  // True when the bottom of the visible part is the bottom of the document (the user is
  // looking at the end).
  virtual bool isVisibleBottomAtEnd() const = 0;
  virtual void scrollToEnd() = 0;
};

}  // namespace quintrel
