#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "keyboard/RelaxedAtomic.h"
#include "ports/ViewerWindows.h"
#include "touch/TouchEventViewer.h"
#include "viewer/MouseClickZone.h"
#include "viewer/ViewerWindowController.h"

namespace quintrel {

class SystemLog;

// The touch viewer: one window per device, opened with the device's first event that has
// touches, showing the touches that survived filtering. Closing the last window switches the
// viewer off. Main thread, except isViewerActive.
class ViewerManager : public TouchEventViewer, public ViewerWindowDelegate {
 public:
  // Multitouch sensor units to window points.
  static constexpr float kMtScale = 0.03f;
  // Each further window steps this far right and down.
  static constexpr double kCascadeStep = 20;

  ViewerManager(ViewerWindowFactory& windows, SystemLog& systemLog);

  // Off at launch; switched on by the status menu or at start-up, off here.
  bool isViewerActive() const override { return viewerActive_; }
  void setViewerActive(bool active) { viewerActive_ = active; }

  void displayTouchEvent(const TouchEvent& event) override;
  // Forgets windows that are gone and lets closed devices open again.
  void reopenViewers();
  void windowWillClose(ViewerWindow& window) override;

  std::unique_ptr<ViewerWindowController> makeViewerWindowController(bool isMouse, float width,
                                                                     float height);

  MouseClickZone& clickZone() { return clickZone_; }
  const std::map<std::int64_t, std::unique_ptr<ViewerWindowController>>& viewerWindowControllers()
      const {
    return viewerWindowControllers_;
  }
  const std::set<std::int64_t>& closedWindows() const { return closedWindows_; }

  // A window identifier as a decimal device id, sign allowed; none otherwise.
  static std::optional<std::int64_t> parseIdentifier(std::string_view text);

 private:
  ViewerWindowFactory& windows_;
  SystemLog& systemLog_;
  RelaxedAtomic<bool> viewerActive_;
  MouseClickZone clickZone_;
  std::map<std::int64_t, std::unique_ptr<ViewerWindowController>> viewerWindowControllers_;
  std::set<std::int64_t> closedWindows_;
};

}  // namespace quintrel
