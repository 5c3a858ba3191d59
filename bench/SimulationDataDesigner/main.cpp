// SimulationDataDesignerBench [minutes] [times] [folder]: makes an MPEG-2
// stream of about that many minutes (10 by default) in folder (TMPDIR or
// /tmp): ffmpeg encodes a 20-second 720x480 clip with groups of 15 and the
// clip is repeated; its video information file is written once. A project
// gets a video asset over the stream, shown in the asset designer. At
// random times (fixed seed; 100 by default) it times SetCurrentTime and
// the new picture (CreateImage), then `ffmpeg -ss T -i file -frames:v 1
// -f null -` at the same times, and prints p50 and p95 of each and the
// ratio of the medians.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "../RepeatedMpegStream.h"
#include "dmTestProject.h"

#include "NewDataDesigner.h"
#include "OVideo.h"

#include "Image.h"
#include "MString.h"
#include "MpegVideoData.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::TimeProgram;
constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

// The value below which the share of the values lies (nearest rank).
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t rank = std::min(values.size() - 1, size_t(share * double(values.size())));
  return values[rank];
}

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 3 ? argv[3] : (tmp ? tmp : "/tmp");
  const std::string work = folder + "/simulation-designer-bench-" + std::to_string(::getpid());
  std::filesystem::create_directories(work);
  const std::string path = work + "/clip.m2v";
  if (::access(kFfmpeg, X_OK) != 0 || !bench::MakeRepeatedMpegStream(path, minutes)) {
    std::fprintf(stderr, "cannot make the stream with %s\n", kFfmpeg);
    return 1;
  }
  const int frames = minutes * 60 * 30;
  {
    MpegVideoData data;
    MFileSpecWin spec(MString::FromUtf8(path.c_str()));
    data.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    if (data.SetFile(spec) != 0 || data.CalculateDuration() != 0) {
      std::fprintf(stderr, "cannot analyse %s\n", path.c_str());
      return 1;
    }
  }
  std::mt19937 random(1214);
  std::uniform_int_distribution<int32_t> pick(0, frames - 1);
  std::vector<int32_t> times;
  for (int n = 0; n < count; ++n) times.push_back(pick(random));

  RegisterDataModelClasses();
  CZuzTextEnvUnicode unicode;
  CZuzTestFormats formats;
  std::vector<double> ours;
  int missing = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database =
        ZuzNewDatabaseFile((std::filesystem::path(work) / "bench.scn").u16string());
    if (!database) return 1;
    dmBuildProject(*database, 1, 1);
    ODataGroup* root = ODataGroup::GetRoot(database.Get());
    TZuzSwizzler<OVideo> video(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video.Get());
    CDuration span;
    span.SetResolution(kResolutionNTSC);
    span.SetDropType(kNonDrop);
    span.SetStartTime(CTimecode(0, 0, 0, 0, kFrameType30));
    span.SetDuration(CTimecode(0, 0, 0, 0, kFrameType30) + frames);
    video->SetDurationRecord(span);
    video->SetName(u"Clip", false, false);
    video->SetFilePath(MString::FromUtf8(path), false);
    {
      CNewDataDesigner designer;
      designer.SetContent(video.Get());
      for (int32_t frame : times) {
        const Clock::time_point start = Clock::now();
        designer.SetCurrentTime(CTimecode(0, 0, 0, 0, kFrameType30) + frame, false);
        std::unique_ptr<CImage> image(designer.CreateImage());
        ours.push_back(Seconds(start));
        missing += image ? 0 : 1;
      }
      designer.SetContent(nullptr);
    }
    video = nullptr;
    ooObj::CommitDatabase(database.Get());
    ooObjectHolder::Clear();
    database->Close(0);
  }
  std::vector<double> theirs;
  for (int32_t frame : times) {
    char at[32];
    std::snprintf(at, sizeof at, "%.4f", frame * 1001.0 / 30000.0);
    const double t =
        TimeProgram({kFfmpeg, "-v", "error", "-ss", at, "-i", path, "-frames:v", "1", "-f", "null", "-"});
    if (t < 0) std::fprintf(stderr, "ffmpeg failed at %s s\n", at);
    theirs.push_back(std::max(t, 0.0));
  }
  std::filesystem::remove_all(work);
  if (missing) std::fprintf(stderr, "%d times gave no picture\n", missing);
  const double p50 = Percentile(ours, 0.5), p95 = Percentile(ours, 0.95);
  const double f50 = Percentile(theirs, 0.5), f95 = Percentile(theirs, 0.95);
  std::printf("asset designer picture, %d min MPEG-2, %d random times\n", minutes, count);
  std::printf("  SetCurrentTime + CreateImage: p50 %8.2f ms  p95 %8.2f ms\n", p50 * 1000, p95 * 1000);
  std::printf("  ffmpeg -ss -frames:v 1:       p50 %8.2f ms  p95 %8.2f ms\n", f50 * 1000, f95 * 1000);
  std::printf("  ratio of p50 (ffmpeg / ours): %6.2f   of p95: %6.2f\n", p50 > 0 ? f50 / p50 : 0.0,
              p95 > 0 ? f95 / p95 : 0.0);
  return missing == 0 ? 0 : 1;
}
