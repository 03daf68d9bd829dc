// The filter chains on a display-sized picture: recognition runs both recognition chains per
// screen while the user waits to type.
#include <benchmark/benchmark.h>

#include "seek/CaptureFiltering.h"

namespace {

quintrel::BgraImage screenPicture(int width, int height) {
  quintrel::BgraImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.at(x, y) = quintrel::Bgra{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 3),
                                      static_cast<std::uint8_t>((x ^ y) & 0xFF), 255};
    }
  }
  return image;
}

void BM_Filter(benchmark::State& state) {
  const auto type = static_cast<quintrel::CaptureFilterType>(state.range(0));
  const quintrel::BgraImage picture = screenPicture(1440, 900);
  quintrel::CaptureFiltering filtering;
  for (auto _ : state) benchmark::DoNotOptimize(filtering.filter(type, picture));
  state.SetItemsProcessed(state.iterations() * 1440 * 900);
  state.SetLabel(std::string(quintrel::toString(type)));
}
BENCHMARK(BM_Filter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
