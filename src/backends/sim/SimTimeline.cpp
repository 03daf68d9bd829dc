/*
 * Writes timed lines and wraps keyboard clients so that mapping changes appear among them.
 * Keyboards creates the wrapper, which forwards each call to the real client and notes only the
 * writes.
 */
#include "backends/sim/SimTimeline.h"

#include <algorithm>
#include <cstdio>

namespace quintrel {

namespace {

// Notes each mapping written, so the remapping shows where it happens.
class TimelineClient : public KeyboardServiceClient {
 public:
  TimelineClient(SimTimeline& timeline, std::unique_ptr<KeyboardServiceClient> inner)
      : timeline_(timeline), inner_(std::move(inner)) {}
  std::optional<std::vector<ServiceId>> services() override { return inner_->services(); }
  bool conformsTo(ServiceId service, std::uint32_t usagePage, std::uint32_t usage) override {
    return inner_->conformsTo(service, usagePage, usage);
  }
  std::optional<std::vector<KeyMappingEntry>> userKeyMapping(ServiceId service) override {
    return inner_->userKeyMapping(service);
  }
  bool setUserKeyMapping(ServiceId service, const std::vector<KeyMappingEntry>& mapping) override {
    // An empty mapping also counts as cleared, since all_of is true for no entries. A single entry
    // that is not an identity makes it "written".
    const bool cleared = std::all_of(mapping.begin(), mapping.end(),
                                     [](const KeyMappingEntry& entry) { return entry.isIdentity(); });
    // Noted before the call is passed on, so the line appears even if the write returns false.
    timeline_.note(cleared ? "keymap cleared" : "keymap written");
    return inner_->setUserKeyMapping(service, mapping);
  }

 private:
  SimTimeline& timeline_;
  std::unique_ptr<KeyboardServiceClient> inner_;
};

}  // namespace

SimTimeline::SimTimeline(const Clock& clock) : clock_(clock) {}

void SimTimeline::note(const std::string& what) {
  const double seconds = static_cast<double>(clock_.uptimeMilliseconds()) / 1000.0;
  char time[32];
  // 400 ms becomes "0.400 ". The space ends the time, and events() relies on it.
  std::snprintf(time, sizeof time, "%.3f ", seconds);
  lines_.push_back(time + what);
}

std::vector<std::string> SimTimeline::events() const {
  std::vector<std::string> events;
  // Cuts at the first space only, so "0.400 hid manager" gives "hid manager" with its own space
  // kept.
  for (const std::string& line : lines_) events.push_back(line.substr(line.find(' ') + 1));
  return events;
}

std::unique_ptr<KeyboardServiceClient> SimTimeline::Keyboards::createClient() {
  auto client = inner_.createClient();
  // A failed creation is passed on as null, not hidden inside a wrapper.
  if (!client) return client;
  return std::make_unique<TimelineClient>(timeline_, std::move(client));
}

}  // namespace quintrel
