// A stand-in for the three step libraries of a disc build, built three
// times under their file names (libSectorist.so, libMorphane.so,
// libOlvane.so) so that the loaders and the step tasks run without the
// real layout, conversion and premastering. Each entry answers by a mode
// the test puts into a field its real library never reads: 0 and 3 are
// answered at once, kFakeStepPoll polls the stop flag (holding while the
// task is paused) until it is set and then answers 5.
//
// Every call is told on the "General" message page ("called sectorist",
// "called sectorist with list" when the layout's input list exists, "called
// morphanemain", "called Olvane_main"), so that a test sees the order of
// the calls beside the "Build" page's texts.
//
// The premastering entry also tells "premaster <mask> <disc information
// file's name>" (the mask in hex), and answers the result that
// FAKE_OLVANE_RESULT ("<mask in hex>:<result>") gives for that mask.
//
// Built without its entries (FAKE_STEP_NO_ENTRIES) it stands for a library
// that lacks them.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "ArgBase.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "QuillmarkTaskBase.h"
#include "SectoristParams.h"

namespace {

constexpr int32_t kFakeStepPoll = 100;
constexpr int32_t kFakeStepStopped = 5;

std::atomic<int32_t> gPolls{0};
std::atomic<int32_t> gCalls{0};

[[maybe_unused]] int32_t Answer(const char16_t* call, const MArgBase* record, int32_t mode) {
  gCalls.fetch_add(1);
  CMessageAction::Inform(nullptr, call, kMessageTargetGeneral);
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
FAKE_STEP_EXPORT int32_t sectorist(SectoristParams* params) {
  const bool listed = ::access(params->m_inputListPath.ToUtf8().c_str(), F_OK) == 0;
  return Answer(listed ? u"called sectorist with list" : u"called sectorist", params, params->m_number);
}
FAKE_STEP_EXPORT int morphanemain(MMorphaneArg* arg) {
  return Answer(u"called morphanemain", arg, arg->GetReserved());
}
FAKE_STEP_EXPORT int Olvane_main(MOlvaneArg* arg) {
  const uint32_t mask = arg->GetOperationMask();
  std::string info = MString(arg->GetDiscInfoPath()).ToUtf8();
  info = info.substr(info.find_last_of('/') + 1);
  char line[128];
  std::snprintf(line, sizeof line, "premaster %x %s", mask, info.c_str());
  CMessageAction::Inform(nullptr, MString::FromUtf8(line).c_str(), kMessageTargetGeneral);
  const int32_t answer = Answer(u"called Olvane_main", arg, arg->GetPremasterType());
  unsigned forcedMask = 0;
  int forced = 0;
  if (const char* given = std::getenv("FAKE_OLVANE_RESULT"))
    if (std::sscanf(given, "%x:%d", &forcedMask, &forced) == 2 && forcedMask == mask) return forced;
  return answer;
}
#endif
