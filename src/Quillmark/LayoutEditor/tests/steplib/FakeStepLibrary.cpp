// A stand-in for the three step libraries of a disc build, built three
// times under their file names (libSectorist.so, libMorphane.so,
// libOlvane.so) so that the loaders and the step tasks run without the
// real layout, conversion and premastering. Each entry answers by a mode
// the test puts into a field its real library never reads: 0 and 3 are
// answered at once, kFakeStepPoll polls the stop flag (holding while the
// task is paused) until it is set and then answers 5.
//
// Built without its entries (FAKE_STEP_NO_ENTRIES) it stands for a library
// that lacks them.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "ArgBase.h"
#include "PremasterArgs.h"
#include "QuillmarkTaskBase.h"
#include "SectoristParams.h"

namespace {

constexpr int32_t kFakeStepPoll = 100;
constexpr int32_t kFakeStepStopped = 5;

std::atomic<int32_t> gPolls{0};
std::atomic<int32_t> gCalls{0};

[[maybe_unused]] int32_t Answer(const MArgBase* record, int32_t mode) {
  gCalls.fetch_add(1);
  if (mode != kFakeStepPoll) return mode;
  MQuillmarkTaskBase base;
  base.SetStopFlagPtr(record->GetStopFlagPtr());
  while (!base.IsStop()) {
    gPolls.fetch_add(1);
    // A library at work between its polls (the tests never wait on this).
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return kFakeStepStopped;
}

}  // namespace

#define FAKE_STEP_EXPORT extern "C" __attribute__((visibility("default")))

// How often the entry polled and how often it was called, for the tests.
FAKE_STEP_EXPORT int32_t fake_step_polls() { return gPolls.load(); }
FAKE_STEP_EXPORT int32_t fake_step_calls() { return gCalls.load(); }

#ifndef FAKE_STEP_NO_ENTRIES
FAKE_STEP_EXPORT int32_t sectorist(SectoristParams* params) { return Answer(params, params->m_number); }
FAKE_STEP_EXPORT int morphanemain(MMorphaneArg* arg) { return Answer(arg, arg->GetReserved()); }
FAKE_STEP_EXPORT int Olvane_main(MOlvaneArg* arg) { return Answer(arg, arg->GetPremasterType()); }
#endif
