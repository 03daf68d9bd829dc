#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sim/TraceAction.h"

namespace quintrel {

// The touch verbs of a replay trace: device, frame, gesture, pointer, viewer (see the trace
// format). Remembers the devices connected by earlier lines, as frames come from the last one.
class TouchTrace : public TraceFamilyParser {
 public:
  bool handles(std::string_view verb) const override;
  std::shared_ptr<const TraceAction> parse(const std::vector<std::string>& words,
                                           std::string_view rest, std::string& error) override;

 private:
  int devices_ = 0;
};

}  // namespace quintrel
