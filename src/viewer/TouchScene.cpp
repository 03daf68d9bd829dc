/*
 * Keeps the list of shapes for one viewer window and calls the change handler when it has been
 * redrawn. Touch circles are replaced with each event, while the guides stay; the two kinds are
 * told apart by node name alone. Circles scale with the scene size, guides with the view size,
 * which has to be set before the guides are drawn.
 */
#include "viewer/TouchScene.h"

#include "base/Precondition.h"
#include "touch/TouchEvent.h"
#include "viewer/MouseClickZone.h"

namespace quintrel {

TouchScene::TouchScene(const MouseClickZone& clickZone) : clickZone_(clickZone) {}

void TouchScene::didMove(WindowSize viewSize) {
  backgroundColor_ = SceneColor::white();
  if (scaleMode_ == ScaleMode::resizeFill) size_ = viewSize;
  notifyChanged();
}

void TouchScene::viewResized(WindowSize size) {
  if (scaleMode_ == ScaleMode::resizeFill) size_ = size;
}

void TouchScene::drawTouches(const TouchEvent& event) {
  // Removes everything but the guides, which are not drawn again with each event.
  std::erase_if(children_, [](const SceneNode& n) { return n.name != kGuideNodeName; });
  // The last event may still carry its ended touches; skipping them leaves the scene without
  // circles.
  if (!event.gestureEnded) {
    for (const Touch& touch : event.touches) {
      SceneNode circle;
      circle.name = kTouchNodeName;
      circle.shape = SceneNode::Shape::circle;
      circle.x = size_.width * touch.pos.x;
      circle.y = size_.height * touch.pos.y;
      circle.radius = kTouchRadius;
      circle.strokeColor = SceneColor::black();
      circle.glowWidth = 1;
      circle.fillColor = SceneColor::clear();
      children_.push_back(circle);
    }
  }
  notifyChanged();
}

void TouchScene::drawMouseGuides() {
  QUINTREL_PRECONDITION(viewSize_.has_value(), "mouse guides need the view size");
  // The bounds are read now, so later changes to the zone do not move guides already drawn. At
  // 0.34 on a view 400 wide the line stands at about 136.
  for (float fraction : {clickZone_.centerClickMinX.load(), clickZone_.centerClickMaxX.load()}) {
    SceneNode guide;
    guide.name = kGuideNodeName;
    guide.shape = SceneNode::Shape::rectangle;
    guide.x = fraction * viewSize_->width;
    guide.y = 0;
    guide.width = 1;
    guide.height = viewSize_->height;
    guide.strokeColor = SceneColor::black();
    guide.fillColor = SceneColor::black();
    children_.push_back(guide);
  }
  notifyChanged();
}

void TouchScene::notifyChanged() {
  // The handler is optional; an empty std::function would throw when called.
  if (changed_) changed_();
}

}  // namespace quintrel
