// Cost of one contact frame on the multitouch thread: the tracker's filter chain and the
// one-stroke recognizer, for a two-finger frame with a resting thumb.
#include <benchmark/benchmark.h>

#include <vector>

#include "backends/sim/SimEventPoster.h"
#include "backends/sim/SimHapticFeedback.h"
#include "backends/sim/SimMultitouchDevice.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimStatusItemImage.h"
#include "backends/sim/SimSystemLog.h"
#include "context/Context.h"
#include "touch/MTTouchTracker.h"
#include "touch/OneDrawRecognizer.h"

namespace quintrel {
namespace {

MTTouch contact(std::int32_t id, float x, float y, float vy) {
  MTTouch t;
  t.pathIndex = id;
  t.stage = 4;
  t.normalizedVector.position = {x, y};
  t.normalizedVector.velocity = {0, vy};
  t.zTotal = 1;
  t.majorAxis = 10;
  t.minorAxis = 5;
  // Scales to the 16000 x 11000 sensor given to the device below, so both positions agree: x 0.5
  // and y 0.6 become 8000 and 6600. Change the two sizes together.
  t.absoluteVector.position = {x * 16000, y * 11000};
  return t;
}

void BM_ContactFrame(benchmark::State& state) {
  TestContext context;
  SimSystemLog log;
  DevicesModel model(true);
  model.addDevice(DeviceId{1}, DeviceType::internalTrackpad2);
  SimMultitouchDevice device({1, 0, true, true, SensorSize{16000, 11000}});
  MTTouchTracker tracker(model, context.defaults(), log);
  SimEventPoster poster;
  SimStatusItemImage status;
  SimHapticFeedback haptics;
  SimPointerEvents pointer;
  OneDrawRecognizer recognizer({context.defaults(), context.keyState(), poster, status,
                                context.mainQueue(), haptics, pointer},
                               true);
  // Contact 1 carries an upward velocity of 0.3 and is moved by the loop; contact 2 stays at y 0.1
  // with no velocity.
  std::vector<MTTouch> frame{contact(1, 0.5f, 0.6f, 0.3f), contact(2, 0.3f, 0.1f, 0)};
  double t = 0;
  for (auto _ : state) {
    // Steps y by 0.01 a frame from 0.30 to 0.79, then back to 0.30 at t = 50, so the position
    // stays inside 0 to 1 however long the loop runs.
    frame[0].normalizedVector.position.y = 0.3f + static_cast<float>(static_cast<int>(t) % 50) / 100;
    // t grows before it is passed, so the first frame has time 1 and times strictly increase.
    auto event = tracker.makeTouchEvent(&device, frame, t += 1);
    // The tracker may give no event for a frame, and the recognizer is then not run.
    if (event) recognizer.handle(*event);
    benchmark::DoNotOptimize(event);
  }
}
BENCHMARK(BM_ContactFrame);

}  // namespace
}  // namespace quintrel
