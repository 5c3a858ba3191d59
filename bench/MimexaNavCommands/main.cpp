// Navigation commands beside libdvdnav (its static archive) in one
// process, on the same 20 000 words the command set defines (random
// commands made by the setters):
// - decode and print: C_NVCommand::ConvertFromDVD then ConvertToStr,
//   against vm_print_mnemonic (its text goes to the standard error stream,
//   which points at /dev/null meanwhile);
// - run: CNavigationCmdDecoder::DoCommand on one command, against
//   vmEval_CMD on one command, each from the same register state.
// Each figure is the median of seven runs; the ratios are ours over
// libdvdnav's rate (1 or more: at least its rate).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/time.h>
#include <vector>

#include "NVCommand.h"
#include "NVCommandGenerator.h"
#include "NavigationCmdDecoder.h"
#include "NavigationTimeOut.h"
#include "QuietStandardError.h"

extern "C" {
#include <dvdread/ifo_types.h>
void vm_print_mnemonic(vm_cmd_t* command);
}

namespace {

// libdvdnav's register file and link answer, by their published layout.
struct NavRegisters {
  uint16_t SPRM[24];
  uint16_t GPRM[16];
  uint8_t GPRM_mode[16];
  struct timeval GPRM_time[16];
};
struct NavLink {
  int32_t command;
  uint16_t data1;
  uint16_t data2;
  uint16_t data3;
};

}  // namespace

extern "C" int vmEval_CMD(vm_cmd_t commands[], int num_commands, NavRegisters* registers,
                          NavLink* return_values);

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWords = 20000;
constexpr int kRuns = 7;

// Millions of commands a second over the words, the median of the runs.
template <typename F>
double MedianRate(F&& body) {
  std::vector<double> rates;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    body();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rates.push_back(kWords / seconds / 1e6);
  }
  std::sort(rates.begin(), rates.end());
  return rates[kRuns / 2];
}

}  // namespace

int main() {
  // libdvdnav prints (and traces) to the standard error stream: fully
  // buffered here, so that its figures are not those of one system call a
  // piece of text.
  static char errorBuffer[1 << 16];
  std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
  // Commands the command set defines, made by the setters as a project
  // makes them.
  std::vector<NVWord> words;
  NVCommandGenerator generator(20261215);
  while (words.size() < kWords) {
    GeneratedCommand g = generator.Next();
    C_NVCommand decoded;
    decoded.ConvertFromDVD(g.command.ConvertToDVD());
    if (!decoded.IsUnderstood()) continue;
    NVWord w;
    std::memcpy(w.data(), decoded.GetDVDBytes(), 8);
    words.push_back(w);
  }
  size_t textLength = 0;

  double ourPrint = 0, theirPrint = 0;
  {
    QuietStandardError quiet;
    ourPrint = MedianRate([&] {
      for (const NVWord& w : words) {
        C_NVCommand c;
        c.ConvertFromDVD(w.data());
        textLength += c.ConvertToStr().GetLength();
      }
    });
    theirPrint = MedianRate([&] {
      for (const NVWord& w : words) {
        vm_cmd_t command;
        std::memcpy(command.bytes, w.data(), 8);
        vm_print_mnemonic(&command);
      }
    });
  }

  // Single commands from one register state; GoTo lines and links only
  // answer, nothing runs on.
  std::vector<C_NVCommand> commands(words.size());
  for (size_t n = 0; n < words.size(); ++n) commands[n].ConvertFromDVD(words[n].data());
  CNavigationCmdDecoder decoder;
  CNavigationTimeOutList general;
  CNavigationTimeOutList timer;
  decoder.SetNVTimeOutList(&general);
  decoder.SetNVTMRNVTimeOutList(&timer);
  for (int n = 0; n < 16; ++n) decoder.SetGeneralParam(n, n * 7 + 1);
  NavRegisters registers{};
  for (int n = 0; n < 24; ++n) registers.SPRM[n] = static_cast<uint16_t>(decoder.GetSystemParam(n));
  for (int n = 0; n < 16; ++n) registers.GPRM[n] = static_cast<uint16_t>(decoder.GetGeneralParam(n));
  int actions = 0;
  const double ourRun = MedianRate([&] {
    CNavigationCmdDecodeStat stat;
    for (C_NVCommand& c : commands) {
      decoder.DoCommand(c, &stat);
      actions += stat.GetAction();
    }
  });
  double theirRun = 0;
  {
    QuietStandardError quiet;
    theirRun = MedianRate([&] {
      for (const NVWord& w : words) {
        vm_cmd_t command;
        std::memcpy(command.bytes, w.data(), 8);
        NavLink link{};
        actions += vmEval_CMD(&command, 1, &registers, &link);
      }
    });
  }

  std::printf("words: %d defined (median of %d runs; %zu text characters, %d actions)\n", kWords, kRuns,
              textLength, actions);
  std::printf("decode and print: ours %.2f M/s, libdvdnav %.2f M/s, ratio %.2f\n", ourPrint, theirPrint,
              ourPrint / theirPrint);
  std::printf("run one command:  ours %.2f M/s, libdvdnav %.2f M/s, ratio %.2f\n", ourRun, theirRun,
              ourRun / theirRun);
  return 0;
}
