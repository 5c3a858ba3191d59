// The process-wide scenario view factory (see ScenarioView.h).
#include "ScenarioView.h"

#include <mutex>

namespace {

std::mutex gFactoryLock;
ScenarioViewFactory gFactory;

}  // namespace

ScenarioViewFactory SetScenarioViewFactory(ScenarioViewFactory factory) {
  std::lock_guard<std::mutex> hold(gFactoryLock);
  ScenarioViewFactory previous = std::move(gFactory);
  gFactory = std::move(factory);
  return previous;
}

std::shared_ptr<ScenarioView> MakeScenarioView(const GenFilesParams& params) {
  ScenarioViewFactory factory;
  {
    std::lock_guard<std::mutex> hold(gFactoryLock);
    // The copy lets the factory run after the lock is released, so a factory may itself call
    // SetScenarioViewFactory without a deadlock, and replacing it meanwhile does not destroy the
    // one running.
    factory = gFactory;
  }
  return factory ? factory(params) : nullptr;
}
