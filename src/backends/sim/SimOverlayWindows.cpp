/*
 * Hands out overlay windows that live in memory and can be looked up later. Each surface has two
 * holders: the list here and the handle given to the caller, which forwards its calls to the same
 * surface. Drawing reports back through one shared observer slot.
 */
#include "backends/sim/SimOverlayWindows.h"

namespace quintrel {
namespace {

// What the owner holds: the surface itself stays with the simulation.
class SurfaceHandle : public OverlaySurface {
 public:
  explicit SurfaceHandle(std::shared_ptr<SimOverlaySurface> surface) : surface_(std::move(surface)) {}
  void setFrame(const Rect& frame) override { surface_->setFrame(frame); }
  void orderFront() override { surface_->orderFront(); }
  void draw(const std::vector<OverlayPrimitive>& primitives) override { surface_->draw(primitives); }
  void close() override { surface_->close(); }

 private:
  std::shared_ptr<SimOverlaySurface> surface_;
};

}  // namespace

// Every surface captures the shared slot, not the observer inside it, so an observer set later
// also hears windows made earlier. The empty check lets windows draw before one is set.
std::unique_ptr<OverlaySurface> SimOverlayWindows::makeWindow(const OverlayWindowStyle& style) {
  auto surface = std::make_shared<SimOverlaySurface>(
      style, [observer = observer_](const SimOverlaySurface& drawn) {
        if (*observer) (*observer)(drawn);
      });
  made_.push_back(surface);
  return std::make_unique<SurfaceHandle>(surface);
}

// With several open windows on an equal frame, the one made first wins. The pointer stays good as
// the list grows, because it points at the surface and not into the list.
const SimOverlaySurface* SimOverlayWindows::openWindowAt(const Rect& frame) const {
  for (const auto& surface : made_) {
    if (!surface->isClosed() && surface->frame() == frame) return surface.get();
  }
  return nullptr;
}

std::size_t SimOverlayWindows::openCount() const {
  std::size_t open = 0;
  for (const auto& surface : made_) open += surface->isClosed() ? 0 : 1;
  return open;
}

}  // namespace quintrel
