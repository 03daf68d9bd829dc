#include "context/Context.h"

#include <atomic>
#include <cstdio>

#include "settings/JsonSettingsStore.h"

namespace quintrel {

namespace {

// The settings document reports problems as it loads, before the logger has destinations;
// until it has some, they go to standard error so that none is lost.
class DiagnosticsRelay {
 public:
  void report(const std::string& line) {
    Logging* logging = logging_.load();
    if (logging && logging->countDestinations() > 0) {
      logging->error(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }
  void attach(Logging& logging) { logging_.store(&logging); }

 private:
  std::atomic<Logging*> logging_{nullptr};
};

}  // namespace

BundleInfo quintrelBundle() {
  return BundleInfo{"Quintrel", "Quintrel", "quintrel", "com.vantorel.Quintrel",
                    QUINTREL_SHORT_VERSION, QUINTREL_BUILD_NUMBER};
}

std::unique_ptr<Context> Context::forProgram() {
  return forProgram(std::make_unique<ThreadedRuntime>());
}

std::unique_ptr<Context> Context::forProgram(std::unique_ptr<Runtime> runtime) {
  auto relay = std::make_shared<DiagnosticsRelay>();
  auto store = std::make_unique<JsonSettingsStore>(
      [relay](const std::string& line) { relay->report(line); });
  auto context = std::make_unique<Context>(std::move(runtime), std::move(store),
                                           quintrelBundle());
  relay->attach(context->logging());
  return context;
}

Context::Context(std::unique_ptr<Runtime> runtime, std::unique_ptr<SettingsStore> store,
                 BundleInfo bundle)
    : runtime_(std::move(runtime)),
      store_(std::move(store)),
      bundle_(std::move(bundle)),
      logging_(*runtime_),
      defaults_(runtime_->notifications(), *store_),
      hyperFlags_(defaults_) {}

Context::~Context() = default;

TestContext::TestContext(std::map<std::string, SettingValue> storedSettings)
    : Context(std::make_unique<ManualRuntime>(),
              std::make_unique<MemorySettingsStore>(std::move(storedSettings)), quintrelBundle()) {}

}  // namespace quintrel
