/*
 * Shares one window between the controller and its content controller.
 */
#include "viewer/ViewerWindowController.h"

namespace quintrel {

ViewerWindowController::ViewerWindowController(std::shared_ptr<ViewerWindow> window)
    : window_(std::move(window)), content_(window_) {}

}  // namespace quintrel
