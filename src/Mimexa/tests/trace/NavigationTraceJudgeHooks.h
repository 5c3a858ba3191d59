// What the disc traces see of libdvdnav's registers and give its clock.
// The trace program links libdvdnav's static archive with its command
// evaluator and the wall-clock reads wrapped (the linker's --wrap, see
// src/Mimexa/CMakeLists.txt): every command libdvdnav evaluates leaves a
// copy of the registers it ran on, and libdvdnav reads the time the tracer
// sets while a trace runs, so that its counters and navigation timer count
// the played seconds, as the engine's count the test clock's.
#pragma once

#include <sys/time.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace navtest {

// libdvdnav's register file, by its published layout.
struct SJudgeRegisters {
  uint16_t sprm[24];
  uint16_t gprm[16];
  uint8_t mode[16];
  struct timeval time[16];
};

// The registers of the last command libdvdnav evaluated; false when it has
// evaluated none since ForgetJudgeRegisters.
bool LastJudgeRegisters(SJudgeRegisters* registers);
void ForgetJudgeRegisters();

// While a judge clock is set, libdvdnav's wall clock reads a fixed start
// plus these microseconds; ReleaseJudgeClock gives it the real clock back.
void SetJudgeClock(int64_t micros);
void ReleaseJudgeClock();
// The seconds a counter register of libdvdnav holds at the judge clock:
// the whole seconds since it was set, in 16 bits.
uint16_t JudgeCounterValue(const SJudgeRegisters& registers, int n);

// System parameters given to libdvdnav before the first command it
// evaluates (player settings its interface does not reach); empty: none.
void SetJudgeStartParameters(std::vector<std::pair<int, uint16_t>> parameters);

}  // namespace navtest
