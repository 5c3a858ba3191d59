// 200 media files imported into a project's data folder by one batch
// import task (its worker taking each file, the objects made and filed on
// this thread as the program's event loop serves them; the kind questions
// answered once with "Apply to All"), beside ffprobe reading each file's
// streams in a process of its own (`ffprobe -show_streams`). The files are
// copies of six made by ffmpeg (and twolame): MPEG-2 video, AC-3, MPEG
// audio, AIFF and two BMP pictures. The figure of each side is the median of several rounds
// of all 200, in files per second; the ratio is ours over ffprobe's.
//   DataEditorImportBench   (QM_BENCH_ROUNDS rounds, default 3)
#include "../BenchProcess.h"
#include "dmQueueEngine.h"
#include "dmTestProject.h"

#include "BatchCreateDataObjectThread.h"

#include "OData.h"

#include "AskUser.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 200;
constexpr char kBenchFfmpeg[] = "/usr/bin/ffmpeg";
constexpr char kBenchFfprobe[] = "/usr/bin/ffprobe";
constexpr char kBenchTwolame[] = "/usr/bin/twolame";

// Every kind question: the first item that names the wanted kind, for all.
class Answers : public IAskUserAnswerer {
 public:
  bool Answer(SAskUserQuestion& question) override {
    for (const MString& item : question.items)
      if (item == MString(u"Still Image") || item == MString(u"MPEG1 or PCM Audio")) {
        question.answer = item;
        question.applyToAll = true;
        return true;
      }
    return false;
  }
};

// The errors of the run, shown on the standard error.
class ErrorsShown : public LListener {
 public:
  ErrorsShown() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~ErrorsShown() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || !info->text || message < kMessageUserBase || message >= kMessageUserBase + 50) return false;
    if ((message - kMessageUserBase) % 10 == kMessageKindError)
      std::fprintf(stderr, "error: %s\n", MString(info->text).ToUtf8().c_str());
    return true;
  }
};

// The six sources, by ffmpeg; empty when one could not be made.
std::vector<fs::path> MakeSources(const fs::path& folder) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } sources[] = {
      {"clip.m2v",
       {"-f", "lavfi", "-i", "testsrc=size=720x480:rate=30000/1001", "-frames:v", "30", "-c:v", "mpeg2video",
        "-b:v", "4M", "-maxrate", "8M", "-bufsize", "1835k", "-aspect", "4:3", "-f", "mpeg2video"}},
      {"speech.ac3",
       {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=2", "-ac", "2", "-c:a", "ac3",
        "-b:a", "192k", "-f", "ac3"}},
      {"music.wav",
       {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=2", "-ac", "2", "-c:a",
        "pcm_s16le", "-f", "wav"}},
      {"tone.aif",
       {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=48000:duration=2", "-ac", "1", "-c:a",
        "pcm_s16be", "-f", "aiff"}},
      {"menu.bmp", {"-f", "lavfi", "-i", "testsrc=size=720x480", "-frames:v", "1"}},
      {"bars.bmp", {"-f", "lavfi", "-i", "smptebars=size=720x480", "-frames:v", "1"}},
  };
  std::vector<fs::path> made;
  for (const auto& source : sources) {
    std::vector<std::string> argv = {kBenchFfmpeg, "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), source.arguments.begin(), source.arguments.end());
    argv.push_back((folder / source.name).string());
    if (bench::TimeProgram(argv) < 0) return {};
    made.push_back(folder / source.name);
  }
  // MPEG audio with CRC, as a disc takes it (ffmpeg writes none).
  const fs::path wav = folder / "music.wav", mpa = folder / "music.mpa";
  if (bench::TimeProgram(
          {kBenchTwolame, "--quiet", "-p", "-m", "s", "-b", "192", wav.string(), mpa.string()}) < 0)
    return {};
  fs::remove(wav);
  made[2] = mpa;
  return made;
}

// One round of ours: the task over every file into a new folder; the wall
// time, or -1 when not every file became an asset.
double OursRound(ODataGroup* root, const std::vector<fs::path>& files, int round) {
  ODataGroup* target = root->CreateSubFolder(MString::FromUtf8("Round " + std::to_string(round)));
  auto* task = new CBatchCreateDataObjectThread(target, kResolutionNTSC);
  for (const fs::path& file : files) task->AddFile(MString::FromUtf8(file.string()));
  const bench::Clock::time_point start = bench::Clock::now();
  if (!task->Execute()) return -1;
  const bool ended = CThreadDispatcher::GetThreadDispatcher()->GetQueue().PumpUntil(
      [] {
        return CThreadAction::GetThreadAction()->IsThreadTypeRunning(kBatchCreateDataObjectThreadType) == 0;
      },
      std::chrono::minutes(10));
  const double seconds = bench::Seconds(start);
  if (!ended || target->GetDataList()->GetCount() != int32_t(files.size())) return -1;
  return seconds;
}

double FfprobeRound(const std::vector<fs::path>& files) {
  double seconds = 0;
  for (const fs::path& file : files) {
    const double one = bench::TimeProgram({kBenchFfprobe, "-v", "error", "-show_streams", file.string()});
    if (one < 0) return -1;
    seconds += one;
  }
  return seconds;
}

}  // namespace

int main() {
  const int rounds = bench::Setting("QM_BENCH_ROUNDS", 3);
  const std::string made = bench::MakeWorkFolder(nullptr, "import-bench");
  if (made.empty()) return 1;
  const fs::path folder = made;
  const std::vector<fs::path> sources = MakeSources(folder);
  if (sources.empty()) {
    std::fprintf(stderr, "ffmpeg could not make the media\n");
    return 1;
  }
  std::vector<fs::path> files;
  for (int i = 0; i < kFiles; ++i) {
    const fs::path& source = sources[size_t(i) % sources.size()];
    files.push_back(folder / (std::to_string(i + 1) + "-" + source.filename().string()));
    fs::copy_file(source, files.back(), fs::copy_options::overwrite_existing);
  }
  RegisterDataModelClasses();
  CZuzTextEnvUnicode unicode;
  CZuzTestFormats formats;
  CThreadDispatcher::GetThreadDispatcher();
  dmQueueEngine engine;
  ZuzSetEngineDispatch(&engine);
  Answers answers;
  ErrorsShown errors;
  IAskUserAnswerer* before = CAskUser::SetAnswerer(&answers);
  std::vector<double> ours, theirs;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile((folder / "bench.scn").u16string());
    if (!database) return 1;
    dmBuildProject(*database, 1, 1);
    ODataGroup* root = ODataGroup::GetRoot(database.Get());
    for (int round = 0; round < rounds; ++round) {
      ours.push_back(OursRound(root, files, round));
      theirs.push_back(FfprobeRound(files));
    }
    ooObjectHolder::Clear();
    database->Close(0);
  }
  CAskUser::SetAnswerer(before);
  ZuzSetEngineDispatch(nullptr);
  CThreadDispatcher::DeleteAll();
  for (double s : ours)
    if (s < 0) {
      std::fprintf(stderr, "a round of ours left a file without its asset\n");
      return 1;
    }
  const double oursSeconds = bench::Median(ours), probeSeconds = bench::Median(theirs);
  std::printf("%d media files imported, median of %d rounds\n", kFiles, rounds);
  std::printf("  batch import task:       %8.3f s (%.1f files/s)\n", oursSeconds, kFiles / oursSeconds);
  std::printf("  ffprobe, one per file:   %8.3f s (%.1f files/s)\n", probeSeconds, kFiles / probeSeconds);
  if (oursSeconds > 0 && probeSeconds > 0)
    std::printf("  ratio ours / ffprobe (files/s): %.2f\n", probeSeconds / oursSeconds);
  fs::remove_all(folder);
  return 0;
}
