/*
 * Stores the latest layout, size, spacing and text for a test to read, and forwards placeholder
 * clicks to the events object. That object is not owned, and clicks do nothing while it is null.
 */
#pragma once

#include <optional>
#include <string>

#include "ports/EntryBarContentView.h"

namespace quintrel {

// Records what the bar asks its content view to show.
class SimEntryBarContentView : public EntryBarContentView {
 public:
  void setEvents(EntryBarContentEvents* events) override { events_ = events; }
  void build(const EntryBarLayout& layout) override {
    // Replaces the previous layout but leaves size, spacing and feedback text as they were.
    layout_ = layout;
    ++builds_;
  }
  void setContentSize(const EntryBarSize& size) override { size_ = size; }
  void setStackSpacing(double spacing) override { spacing_ = spacing; }
  void setFeedbackText(const std::string& text) override { feedbackText_ = text; }

  const std::optional<EntryBarLayout>& layout() const { return layout_; }
  int builds() const { return builds_; }
  const EntryBarSize& contentSize() const { return size_; }
  double stackSpacing() const { return spacing_; }
  const std::string& feedbackText() const { return feedbackText_; }

  void clickPlaceholder() {
    if (events_) events_->placeholderClicked();
  }

 private:
  EntryBarContentEvents* events_ = nullptr;
  // Empty until the first build, so a test can tell an unbuilt view from a built one.
  std::optional<EntryBarLayout> layout_;
  int builds_ = 0;
  EntryBarSize size_;
  double spacing_ = 0;
  std::string feedbackText_;
};

}  // namespace quintrel
