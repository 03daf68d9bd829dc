/*
 * Wraps the simulated content view and passes calls straight through, adding a callback when the
 * feedback text changes. This lets a replay follow the feedback without altering the simulated
 * view.
 */
#pragma once

#include <functional>
#include <string>

#include "backends/sim/SimEntryBarContentView.h"

namespace quintrel {

// The simulated bar's content view, telling an observer about every feedback text shown.
class SeekTraceContentView : public EntryBarContentView {
 public:
  explicit SeekTraceContentView(SimEntryBarContentView& content) : content_(content) {}
  void setEvents(EntryBarContentEvents* events) override { content_.setEvents(events); }
  void build(const EntryBarLayout& layout) override { content_.build(layout); }
  void setContentSize(const EntryBarSize& size) override { content_.setContentSize(size); }
  void setStackSpacing(double spacing) override { content_.setStackSpacing(spacing); }
  void setFeedbackText(const std::string& text) override {
    // The view is updated first, so an observer that looks at it finds the new text.
    content_.setFeedbackText(text);
    if (onFeedback) onFeedback(text);
  }
  std::function<void(const std::string&)> onFeedback;

 private:
  // Held by reference, so the simulated view must outlive this wrapper.
  SimEntryBarContentView& content_;
};

}  // namespace quintrel
