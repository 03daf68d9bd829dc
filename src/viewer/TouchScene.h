#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "ports/ViewerWindows.h"
#include "viewer/SceneNode.h"

namespace quintrel {

struct MouseClickZone;
struct TouchEvent;

// What one viewer window shows: a circle per surviving touch of the latest event and, for a
// Magic Mouse, the two bounds of its middle-click zone. A model the toolkit draws.
class TouchScene {
 public:
  static constexpr const char* kTouchNodeName = "touch";
  static constexpr const char* kGuideNodeName = "magicMouseGuide";
  static constexpr double kTouchRadius = 15;

  enum class ScaleMode { fill, resizeFill };

  explicit TouchScene(const MouseClickZone& clickZone);

  // Presented in a view of that size.
  void didMove(WindowSize viewSize);

  void drawTouches(const TouchEvent& event);
  // Needs viewSize.
  void drawMouseGuides();

  WindowSize size() const { return size_; }
  // With resize-fill the size follows the view.
  void viewResized(WindowSize size);
  ScaleMode scaleMode() const { return scaleMode_; }
  void setScaleMode(ScaleMode mode) { scaleMode_ = mode; }
  const std::optional<WindowSize>& viewSize() const { return viewSize_; }
  void setViewSize(WindowSize size) { viewSize_ = size; }
  const SceneColor& backgroundColor() const { return backgroundColor_; }
  const std::vector<SceneNode>& children() const { return children_; }

  // Called after the nodes changed.
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void notifyChanged();

  const MouseClickZone& clickZone_;
  WindowSize size_;
  ScaleMode scaleMode_ = ScaleMode::fill;
  std::optional<WindowSize> viewSize_;
  SceneColor backgroundColor_ = SceneColor::lightGray();
  std::vector<SceneNode> children_;
  std::function<void()> changed_;
};

}  // namespace quintrel
