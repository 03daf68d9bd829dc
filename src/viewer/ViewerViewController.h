#pragma once

#include <memory>

#include "ports/ViewerWindows.h"
#include "viewer/TouchScene.h"

namespace quintrel {

// The content of a viewer window: a view that draws one touch scene.
class ViewerViewController {
 public:
  explicit ViewerViewController(std::shared_ptr<ViewerWindow> view);

  void setPreferredContentSize(WindowSize size);
  WindowSize preferredContentSize() const { return preferredContentSize_; }

  // Stores the scene and, when there is one, presents it with its size following the view.
  void setScene(std::shared_ptr<TouchScene> scene);
  TouchScene* scene() const { return scene_.get(); }

 private:
  std::shared_ptr<ViewerWindow> view_;
  WindowSize preferredContentSize_;
  std::shared_ptr<TouchScene> scene_;
};

}  // namespace quintrel
