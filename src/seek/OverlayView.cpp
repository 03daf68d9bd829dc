/*
 * Keeps the rectangles to highlight and redraws the whole surface from them after each change. A
 * changed selection is stored enlarged, and a delayed task swaps in the exact rectangle; replacing
 * or clearing the selection cancels the task of the one before. drawing turns the state into steps
 * without altering it.
 */
#include "seek/OverlayView.h"

namespace quintrel {
namespace {

constexpr double kCornerRadius = 3;
constexpr double kLineWidth = 2;

// The highlight reaches a little past the text, more below it for descenders.
Rect highlight(const Rect& r) { return Rect(r.x() - 1, r.y() - 4, r.width() + 2, r.height() + 6); }

}  // namespace

OverlayView::OverlayView(OverlaySurface& surface, Scheduler& mainQueue)
    : surface_(surface), mainQueue_(mainQueue) {}

// The pending task holds this and must not outlive the view.
OverlayView::~OverlayView() { cancelSettle(); }

void OverlayView::cancelSettle() {
  if (settle_) settle_->cancel();
  settle_.reset();
}

Point OverlayView::originPoint(const Rect& bar, const Rect& selected) {
  const double cx = selected.midX();
  const double cy = selected.midY();
  // Separation in y wins over separation in x: a bar spanning x 0 to 200 and y 0 to 40 with a
  // selection centred at (300, 100) gives (100, 41).
  if (bar.maxY() < cy) return {bar.midX(), bar.maxY() + 1};
  if (bar.minY() > cy) return {bar.midX(), bar.minY() - 1};
  if (bar.maxX() < cx) return {bar.maxX(), bar.midY()};
  if (bar.minX() > cx) return {bar.minX(), bar.midY()};
  return {bar.midX(), bar.midY()};
}

void OverlayView::update(std::vector<Rect> rects, std::optional<Rect> selected,
                         std::optional<Rect> entryBarFrame) {
  rects_ = std::move(rects);
  if (!selected) {
    // A settle still pending would bring back a selection that is gone.
    cancelSettle();
    rect_.reset();
    redraw();
    return;
  }
  // Compares with the rectangle drawn now, so a settled selection given again does not pulse.
  if (rect_ && *rect_ == *selected) {
    redraw();
    return;
  }
  originPoint_ = entryBarFrame ? std::optional<Point>(originPoint(*entryBarFrame, *selected))
                               : std::nullopt;
  // A 40 by 10 selection at (100, 50) starts as 44 by 14 at (98, 48).
  rect_ = Rect(selected->x() - kPulseGrowth, selected->y() - kPulseGrowth,
               selected->width() + 2 * kPulseGrowth, selected->height() + 2 * kPulseGrowth);
  redraw();
  // Only the latest selection settles: an earlier one's settle would draw it back for a moment.
  cancelSettle();
  settle_ = mainQueue_.asyncAfter(kSettleDelay, [this, exact = *selected] {
    settle_.reset();
    rect_ = exact;
    redraw();
  });
}

void OverlayView::hideMatches() {
  cancelSettle();
  rects_.clear();
  rect_.reset();
  redraw();
}

std::vector<OverlayPrimitive> OverlayView::drawing() const {
  std::vector<OverlayPrimitive> steps;
  auto fill = [&](const Rect& r, OverlayColor color) {
    OverlayPrimitive step;
    step.kind = OverlayPrimitive::Kind::fillRoundedRect;
    step.color = color;
    step.rect = highlight(r);
    step.cornerRadius = kCornerRadius;
    steps.push_back(step);
  };
  // Yellow goes first so that the green selection covers it where they overlap.
  for (const Rect& r : rects_) fill(r, OverlayColor::systemYellow);
  if (rect_) {
    fill(*rect_, OverlayColor::systemGreen);
    if (originPoint_) {
      OverlayPrimitive line;
      line.kind = OverlayPrimitive::Kind::strokeLine;
      line.color = OverlayColor::systemGreen;
      line.from = Point{rect_->midX(), rect_->midY()};
      line.to = *originPoint_;
      line.lineWidth = kLineWidth;
      steps.push_back(line);
    }
  }
  return steps;
}

void OverlayView::redraw() { surface_.draw(drawing()); }

}  // namespace quintrel
