// The installed window-system services.
#include "QimPlatform.h"

#include <atomic>

namespace {
CQimPlatform g_headless;
// Null selects g_headless. The release store in install() pairs with the acquire load in get(), so
// a reader sees a fully built object.
std::atomic<CQimPlatform*> g_installed{nullptr};
}  // namespace

CQimPlatform& CQimPlatform::get() {
  CQimPlatform* platform = g_installed.load(std::memory_order_acquire);
  return platform ? *platform : g_headless;
}

void CQimPlatform::install(CQimPlatform* platform) { g_installed.store(platform, std::memory_order_release); }
