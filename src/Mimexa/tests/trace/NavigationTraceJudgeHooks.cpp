// The wrapped command evaluator and wall clock of libdvdnav's static
// archive in the trace program (NavigationTraceJudgeHooks.h).
#include "NavigationTraceJudgeHooks.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <dvdread/ifo_types.h>
// The linker binds each __real_ name to the library's own function and sends calls of the plain
// name to __wrap_, so these names and their C linkage must stay exact.
int __real_vmEval_CMD(vm_cmd_t commands[], int count, navtest::SJudgeRegisters* registers, void* link);
int __real_gettimeofday(struct timeval* tv, void* zone);
int __wrap_vmEval_CMD(vm_cmd_t commands[], int count, navtest::SJudgeRegisters* registers, void* link);
int __wrap_gettimeofday(struct timeval* tv, void* zone);
}

namespace {

// libdvdnav runs on the thread that reads its blocks; the lock keeps the
// copies whole all the same.
std::mutex gJudgeLock;
bool gHaveRegisters = false;
navtest::SJudgeRegisters gRegisters{};
std::vector<std::pair<int, uint16_t>> gStartParameters;
bool gClockSet = false;
int64_t gClockMicros = 0;
// The fixed start of the judge clock: a whole second, well after the epoch.
constexpr int64_t kJudgeEpochSeconds = 1'000'000'000;

}  // namespace

int __wrap_vmEval_CMD(vm_cmd_t commands[], int count, navtest::SJudgeRegisters* registers, void* link) {
  {
    // The lock ends before the real evaluator runs: a command on a counter register reads the
    // time, which comes back through __wrap_gettimeofday and would wait on this same non-recursive
    // mutex.
    std::lock_guard lock(gJudgeLock);
    for (const auto& [n, value] : gStartParameters) registers->sprm[n] = value;
    // Cleared once written, so later commands can change these parameters without having them put
    // back.
    gStartParameters.clear();
  }
  const int linked = __real_vmEval_CMD(commands, count, registers, link);
  std::lock_guard lock(gJudgeLock);
  // Copied after the evaluation, so the copy includes what the command itself set.
  std::memcpy(&gRegisters, registers, sizeof gRegisters);
  gHaveRegisters = true;
  return linked;
}

int __wrap_gettimeofday(struct timeval* tv, void* zone) {
  {
    std::lock_guard lock(gJudgeLock);
    if (gClockSet && tv) {
      // With gClockMicros at 2,500,000 the caller reads 1,000,000,002 s and 500,000 us.
      const int64_t micros = kJudgeEpochSeconds * 1'000'000 + gClockMicros;
      tv->tv_sec = static_cast<time_t>(micros / 1'000'000);
      tv->tv_usec = static_cast<suseconds_t>(micros % 1'000'000);
      return 0;
    }
  }
  return __real_gettimeofday(tv, zone);
}

namespace navtest {

bool LastJudgeRegisters(SJudgeRegisters* registers) {
  std::lock_guard lock(gJudgeLock);
  // Without a copy the caller's struct is left as it was.
  if (gHaveRegisters) *registers = gRegisters;
  return gHaveRegisters;
}

void ForgetJudgeRegisters() {
  std::lock_guard lock(gJudgeLock);
  gHaveRegisters = false;
}

void SetJudgeClock(int64_t micros) {
  std::lock_guard lock(gJudgeLock);
  gClockSet = true;
  gClockMicros = micros;
}

void ReleaseJudgeClock() {
  std::lock_guard lock(gJudgeLock);
  // gClockMicros keeps its last value, which JudgeCounterValue goes on using.
  gClockSet = false;
}

uint16_t JudgeCounterValue(const SJudgeRegisters& registers, int n) {
  std::lock_guard lock(gJudgeLock);
  const int64_t now = kJudgeEpochSeconds * 1'000'000 + gClockMicros;
  const int64_t set = int64_t{registers.time[n].tv_sec} * 1'000'000 + registers.time[n].tv_usec;
  const int64_t elapsed = now - set;
  // Rounds down, where plain division would round toward zero: -1 us gives -1, stored as 65535,
  // and 65,536 s wraps to 0.
  return static_cast<uint16_t>((elapsed >= 0 ? elapsed : elapsed - 999'999) / 1'000'000);
}

void SetJudgeStartParameters(std::vector<std::pair<int, uint16_t>> parameters) {
  std::lock_guard lock(gJudgeLock);
  // Replaces a list still waiting rather than adding to it.
  gStartParameters = std::move(parameters);
}

}  // namespace navtest
