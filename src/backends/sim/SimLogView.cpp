#include "backends/sim/SimLogView.h"

namespace quintrel {

void SimLogView::appendText(std::string_view text, const LogTextAttributes& attributes) {
  runs_.push_back(Run{std::string(text), attributes});
  // New text lands below the visible part until the view scrolls.
  atEnd_ = false;
}

void SimLogView::scrollToEnd() {
  atEnd_ = true;
  ++scrollToEndCount_;
}

std::string SimLogView::text() const {
  std::string all;
  for (const auto& run : runs_) all += run.text;
  return all;
}

}  // namespace quintrel
