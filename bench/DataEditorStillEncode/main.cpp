// 100 still encodings of 720 x 480 BMPs: ours through the still encoding
// task (a still asset each in a project, a task each, executed at once and
// run one after another on their worker threads, their ends served on this
// thread as the program's event loop serves them), beside ffmpeg encoding
// each BMP to one MPEG-2 picture in a process of its own
// (`ffmpeg -i x.bmp -c:v mpeg2video -frames:v 1`), as a caller without the
// task would run it. The figure of each side is the median of several
// rounds of all 100; the ratio is ours over ffmpeg's.
//   DataEditorStillEncodeBench   (QM_BENCH_ROUNDS rounds, default 3)
#include "../BenchProcess.h"
#include "dmTestProject.h"

#include "EncodeStillThread.h"

#include "OData.h"
#include "OStill.h"

#include "ThreadAction.h"
#include "ThreadDispatcher.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kStills = 100;
constexpr char kBenchFfmpeg[] = "/usr/bin/ffmpeg";

std::string PictureName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "still%03d.bmp", i + 1);
  return name;
}

// One round of ours: every task executed, then their ends served; the
// wall time, or -1 when a still was not encoded.
double OursRound(std::vector<TZuzSwizzler<OStill>>& stills) {
  for (auto& still : stills) still->SetEncoded(false);
  const bench::Clock::time_point start = bench::Clock::now();
  for (auto& still : stills) (new CEncodeStillThread(still.Get()))->Execute();
  const bool ended = CThreadDispatcher::GetThreadDispatcher()->GetQueue().PumpUntil(
      [] { return CThreadAction::GetThreadAction()->IsThreadTypeRunning(kEncodeStillThreadType) == 0; },
      std::chrono::minutes(10));
  const double seconds = bench::Seconds(start);
  if (!ended) return -1;
  for (auto& still : stills)
    if (!still->IsEncoded()) return -1;
  return seconds;
}

double FfmpegRound(const fs::path& folder) {
  double seconds = 0;
  for (int i = 0; i < kStills; ++i) {
    const double one = bench::TimeProgram({kBenchFfmpeg, "-nostdin", "-v", "error", "-y", "-i",
                                           (folder / PictureName(i)).string(), "-c:v", "mpeg2video",
                                           "-frames:v", "1", (folder / "ffmpeg.m2v").string()});
    if (one < 0) return -1;
    seconds += one;
  }
  return seconds;
}

}  // namespace

int main() {
  const int rounds = bench::Setting("QM_BENCH_ROUNDS", 3);
  const std::string made = bench::MakeWorkFolder(nullptr, "still-encode-bench");
  if (made.empty()) return 1;
  const fs::path folder = made;
  // ffmpeg's moving test pattern: 100 different pictures.
  if (bench::TimeProgram({kBenchFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "testsrc=size=720x480:rate=25", "-frames:v", std::to_string(kStills),
                          (folder / "still%03d.bmp").string()}) < 0) {
    std::fprintf(stderr, "ffmpeg could not make the pictures\n");
    return 1;
  }
  RegisterDataModelClasses();
  CZuzTextEnvUnicode unicode;
  CZuzTestFormats formats;
  CThreadDispatcher::GetThreadDispatcher();
  std::vector<double> ours, theirs;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile((folder / "bench.scn").u16string());
    if (!database) return 1;
    dmBuildProject(*database, 1, 1);
    ODataGroup* root = ODataGroup::GetRoot(database.Get());
    std::vector<TZuzSwizzler<OStill>> stills;
    for (int i = 0; i < kStills; ++i) {
      auto* still = dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId));
      stills.emplace_back(still);
      root->AddData(still);
      still->SetName(MString::FromUtf8("Still " + std::to_string(i)).c_str(), false, false);
      still->SetFilePath(MString::FromUtf8((folder / PictureName(i)).string()), false);
      still->SetWidth(720);
      still->SetHeight(480);
    }
    for (int round = 0; round < rounds; ++round) {
      ours.push_back(OursRound(stills));
      theirs.push_back(FfmpegRound(folder));
    }
    stills.clear();
    ooObjectHolder::Clear();
    database->Close(0);
  }
  CThreadDispatcher::DeleteAll();
  const double oursSeconds = bench::Median(ours), ffmpegSeconds = bench::Median(theirs);
  for (double s : ours)
    if (s < 0) {
      std::fprintf(stderr, "a round of ours left a still unencoded\n");
      return 1;
    }
  std::printf("%d stills of 720 x 480 encoded to MPEG-2, median of %d rounds\n", kStills, rounds);
  std::printf("  still encoding task:    %8.3f s (%.1f ms a still)\n", oursSeconds,
              oursSeconds * 1000 / kStills);
  std::printf("  ffmpeg, one per file:   %8.3f s (%.1f ms a still)\n", ffmpegSeconds,
              ffmpegSeconds * 1000 / kStills);
  if (oursSeconds > 0 && ffmpegSeconds > 0)
    std::printf("  ratio ours / ffmpeg:    %8.2f\n", oursSeconds / ffmpegSeconds);
  fs::remove_all(folder);
  return 0;
}
