/*
 * Joins a view and a scene so that changes redraw the view and resizes reach the scene.
 */
#include "viewer/ViewerViewController.h"

namespace quintrel {

ViewerViewController::ViewerViewController(std::shared_ptr<ViewerWindow> view)
    : view_(std::move(view)) {}

void ViewerViewController::setPreferredContentSize(WindowSize size) {
  preferredContentSize_ = size;
  if (view_) view_->setContentSize(size);
}

void ViewerViewController::setScene(std::shared_ptr<TouchScene> scene) {
  scene_ = std::move(scene);
  if (!scene_ || !view_) return;
  scene_->setScaleMode(TouchScene::ScaleMode::resizeFill);
  // Weak captures keep the two handlers from making the view and the scene own each other.
  std::weak_ptr<TouchScene> weakScene = scene_;
  std::weak_ptr<ViewerWindow> weakView = view_;
  scene_->setChangeHandler([weakView] {
    if (auto view = weakView.lock()) view->sceneChanged();
  });
  view_->present(scene_, [weakScene](WindowSize size) {
    if (auto scene = weakScene.lock()) scene->viewResized(size);
  });
  // Runs after present, so both handlers are in place by then.
  scene_->didMove(view_->contentSize());
}

}  // namespace quintrel
