/*
 * Routes each touch event to the window of its device and makes that window when an unlisted
 * device first sends touches. The controller map and the set of closed devices are both keyed by
 * device id; written in decimal as the window's identifier, the same id leads a closing window
 * back to its entry. A closed device stays closed until reopenViewers runs or the last window
 * goes.
 */
#include "viewer/ViewerManager.h"

#include <charconv>
#include <string>

#include "ports/SystemLog.h"
#include "touch/TouchEvent.h"

namespace quintrel {

ViewerManager::ViewerManager(ViewerWindowFactory& windows, SystemLog& systemLog)
    : windows_(windows), systemLog_(systemLog) {}

void ViewerManager::displayTouchEvent(const TouchEvent& event) {
  if (auto it = viewerWindowControllers_.find(event.deviceId);
      it != viewerWindowControllers_.end()) {
    // Events without touches are passed on here too, because the check for empty events comes
    // after this lookup.
    if (TouchScene* scene = it->second->contentViewController().scene()) scene->drawTouches(event);
    return;
  }
  if (event.touches.empty()) return;
  // Every touch of one event carries the same device size.
  const Touch& first = event.touches.front();
  float width = first.deviceWidth;
  float height = first.deviceHeight;
  if (closedWindows_.contains(event.deviceId)) return;

  systemLog_.log(SystemLogLevel::info, "com-vantorel-Quintrel Opened viewer");
  if (first.touchOrigin == TouchOrigin::mtEvent) {
    // A sensor surface of 10000 by 5000 becomes 300 by 150 points.
    width *= kMtScale;
    height *= kMtScale;
  }
  const bool isMouse = isMouseKind(event.deviceType);
  auto controller = makeViewerWindowController(isMouse, width, height);
  if (!controller) return;

  controller->showWindow();
  if (ViewerWindow* window = controller->window()) {
    // The new controller is not in the map yet, so n counts the other windows: the first keeps its
    // origin, the third moves 40 right and 40 down. y is subtracted because it grows upwards.
    const double n = static_cast<double>(viewerWindowControllers_.size());
    const WindowPoint origin = window->frameOrigin();
    window->setFrameOrigin({origin.x + kCascadeStep * n, origin.y - kCascadeStep * n});
    window->makeKeyAndOrderFront();
    // windowWillClose parses this text back into the map key; without it the entry would outlive
    // its window.
    window->setIdentifier(std::to_string(event.deviceId));
    window->setDelegate(this);
  }
  // Taken before the move empties controller; the object itself stays where it is on the heap.
  ViewerWindowController& stored = *controller;
  viewerWindowControllers_[event.deviceId] = std::move(controller);
  if (TouchScene* scene = stored.contentViewController().scene()) scene->drawTouches(event);
}

std::unique_ptr<ViewerWindowController> ViewerManager::makeViewerWindowController(bool isMouse,
                                                                                  float width,
                                                                                  float height) {
  std::shared_ptr<ViewerWindow> window = windows_.makeViewerWindow();
  if (!window) return nullptr;
  auto controller = std::make_unique<ViewerWindowController>(std::move(window));
  ViewerViewController& content = controller->contentViewController();
  // The size comes before the scene, because setScene tells the scene the view's current content
  // size.
  content.setPreferredContentSize({width, height});
  auto scene = std::make_shared<TouchScene>(clickZone_);
  content.setScene(scene);
  if (isMouse) {
    scene->setViewSize({width, height});
    scene->drawMouseGuides();
  }
  return controller;
}

void ViewerManager::windowWillClose(ViewerWindow& window) {
  const std::optional<std::string> identifier = window.identifier();
  if (!identifier) return;
  const std::optional<std::int64_t> id = parseIdentifier(*identifier);
  if (!id) return;
  viewerWindowControllers_.erase(*id);
  if (!viewerWindowControllers_.empty()) {
    // With two windows open, closing device 5 marks 5, and its later events open nothing.
    closedWindows_.insert(*id);
  } else {
    viewerActive_ = false;
    closedWindows_.clear();
  }
}

void ViewerManager::reopenViewers() {
  std::erase_if(viewerWindowControllers_, [](const auto& entry) {
    const ViewerWindow* window = entry.second->window();
    return window == nullptr || !window->isVisible();
  });
  closedWindows_.clear();
}

std::optional<std::int64_t> ViewerManager::parseIdentifier(std::string_view text) {
  // from_chars takes a minus but no plus, so one plus is dropped; "+-5" would then read as -5 and
  // is refused.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12a" stops before the end, and empty or overflowing text sets ec; none of them gives an id.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace quintrel
