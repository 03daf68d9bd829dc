#include "logging/LogViewController.h"

namespace quintrel {

void LogViewController::append(std::string_view line) {
  // Follow the end only when the user was already there; otherwise keep their place.
  const bool wasAtEnd = textView_.isVisibleBottomAtEnd();
  std::string text;
  text.reserve(line.size() + 1);
  text += line;
  text += '\n';
  textView_.appendText(text, LogTextAttributes{font, fontSize, textColorAttribute});
  if (wasAtEnd) textView_.scrollToEnd();
}

}  // namespace quintrel
