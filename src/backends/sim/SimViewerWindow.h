#pragma once

#include <memory>

#include "ports/ViewerWindows.h"
#include "viewer/TouchScene.h"

namespace quintrel {

// A viewer window that draws nothing: tests read its frame, flags and the presented scene's
// nodes, and close or resize it as the user would.
class SimViewerWindow : public ViewerWindow {
 public:
  explicit SimViewerWindow(WindowPoint initialOrigin) : origin_(initialOrigin) {}

  void setContentSize(WindowSize size) override { contentSize_ = size; }
  WindowSize contentSize() const override { return contentSize_; }
  WindowPoint frameOrigin() const override { return origin_; }
  void setFrameOrigin(WindowPoint origin) override { origin_ = origin; }
  void show() override { visible_ = true; }
  void makeKeyAndOrderFront() override {
    visible_ = true;
    key_ = true;
  }
  bool isVisible() const override { return visible_; }
  std::optional<std::string> identifier() const override { return identifier_; }
  void setIdentifier(std::string identifier) override { identifier_ = std::move(identifier); }
  void setDelegate(ViewerWindowDelegate* delegate) override { delegate_ = delegate; }
  void present(std::shared_ptr<const TouchScene> scene,
               std::function<void(WindowSize)> onResize) override {
    scene_ = std::move(scene);
    onResize_ = std::move(onResize);
  }
  void sceneChanged() override { ++redraws_; }

  // The user closes the window: the delegate hears of it first.
  void close() {
    if (delegate_) delegate_->windowWillClose(*this);
    visible_ = false;
  }
  // The window goes away without a close notification (as when its screen goes).
  void hide() { visible_ = false; }
  void resize(WindowSize size) {
    contentSize_ = size;
    if (onResize_) onResize_(size);
  }

  const TouchScene* scene() const { return scene_.get(); }
  bool isKey() const { return key_; }
  int redraws() const { return redraws_; }

 private:
  WindowPoint origin_;
  WindowSize contentSize_;
  bool visible_ = false;
  bool key_ = false;
  std::optional<std::string> identifier_;
  ViewerWindowDelegate* delegate_ = nullptr;
  std::shared_ptr<const TouchScene> scene_;
  std::function<void(WindowSize)> onResize_;
  int redraws_ = 0;
};

}  // namespace quintrel
