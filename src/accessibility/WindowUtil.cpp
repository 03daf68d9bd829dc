#include "accessibility/WindowUtil.h"

namespace quintrel {

WindowUtil::WindowUtil(WindowServer& windowServer, const Clock& clock)
    : windowServer_(windowServer), cache_(clock, kTimeout) {}

std::size_t WindowUtil::KeyHash::operator()(const Key& key) const noexcept {
  if (!key) return 0x9e3779b9u;
  std::size_t h = key->size();
  for (std::uint32_t id : *key) h = h * 1000003u ^ std::hash<std::uint32_t>{}(id);
  return h;
}

std::vector<WindowInfo> WindowUtil::windowList(const std::optional<std::vector<std::uint32_t>>& ids) {
  if (auto hit = cache_.lookup(ids)) return *hit;
  cache_.remove(ids);

  const std::vector<WindowDescription> descriptions =
      ids ? windowServer_.describeWindows(*ids) : windowServer_.onScreenWindows();
  std::vector<WindowInfo> list;
  list.reserve(descriptions.size());
  for (const WindowDescription& d : descriptions) {
    // The server always supplies number, layer and owner; an entry without them cannot be
    // matched to anything, so it is skipped like one without readable bounds.
    if (!d.bounds || !d.number || !d.layer || !d.ownerPid) continue;
    list.push_back(WindowInfo{*d.number, *d.layer, *d.bounds, *d.ownerPid});
  }
  cache_.set(list, ids);
  return list;
}

}  // namespace quintrel
