// 8 sub-picture streams of a track, each with a format 2 list of 2,000
// records, imported by one subtitle encoding task (its worker reading and
// checking the lists, the sub-pictures and plays made on this thread as
// the program's event loop serves them, a commit every 100 records),
// beside the floor: the same lists only read and checked (the reader's
// preparation, the records read, the records checked against their
// stream), in the same process. Each round imports into a new project;
// each side's figure is the median of several rounds, in records per
// second; the ratio is the floor's time over ours. The peak resident size
// is the process's after the first round's floor and after every round.
//   DataEditorSubtitleImportBench   (QM_BENCH_ROUNDS rounds, default 3)
#include "../BenchProcess.h"
#include "dmQueueEngine.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "EncodeSubTitleThread.h"
#include "SubtitleTextFile.h"

#include "OConversion.h"
#include "OData.h"
#include "ODefaultInfoDE.h"
#include "OSubTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"

#include "OverlexTestSupport.h"

#include "MessageAction.h"
#include "MessageIds.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kStreams = 8;
constexpr int kRecords = 2000;

// The errors of the run, shown on the standard error.
class BenchErrors : public LListener {
 public:
  BenchErrors() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~BenchErrors() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || !info->text || message < kMessageUserBase || message >= kMessageUserBase + 50) return false;
    if ((message - kMessageUserBase) % 10 == kMessageKindError && ++shown <= 5)
      std::fprintf(stderr, "error: %s\n", MString(info->text).ToUtf8().c_str());
    return true;
  }
  int shown = 0;
};

std::string TimeText(int frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frames / 108000, frames / 1800 % 60,
                frames / 30 % 60, frames % 30);
  return text;
}

// A list of the records, a second and a half apart and a second long,
// all showing the picture.
std::string ListText(int stream) {
  std::string text =
      "st_format 2\r\nSubtitle stream" + std::to_string(stream) +
      "\r\nColor (2 3 4 1)\r\nContrast (15 15 15 0)\r\nSP_NUMBER START_TIME END_TIME FILE_NAME\r\n";
  for (int i = 0; i < kRecords; ++i) {
    const int start = 30 + 45 * i;
    text += std::to_string(i + 1) + " " + TimeText(start) + " " + TimeText(start + 30) + " line.bmp\r\n";
  }
  return text;
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct BenchStream {
  std::string list;
  TZuzSwizzler<OSubTitle> settings;
  TZuzSwizzler<ODataGroup> folder;
  TZuzSwizzler<OSubPicStream> stream;
};

// A track of its own with its streams, their settings read from the lists
// (as the import window reads them) and their folders.
std::vector<BenchStream> NewTrack(CZuzDatabaseBase* database, ODataGroup* root, OTrackGroup* tracks,
                                  const std::vector<std::string>& lists, const std::string& pictures,
                                  int round) {
  OTrack* track = dmAddTrack(tracks, kOTrackClassId,
                             std::u16string(u"Round ") + MString::FromUtf8(std::to_string(round)).c_str());
  ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database);
  ODefaultInfoSubPic* subPics = defaults ? defaults->GetDefaultSubPic() : nullptr;
  std::vector<BenchStream> made;
  for (int n = 1; n <= kStreams; ++n) {
    BenchStream s;
    s.list = lists[size_t(n - 1)];
    s.stream = dmAddSubPicStream(track, int16_t(n));
    s.settings = OSubTitle::Create();
    root->AddData(s.settings.Get());
    s.settings->SetResolution(kResolutionNTSC);
    s.settings->SetDirectoryPath(MString::FromUtf8(pictures));
    if (auto* rule = subPics ? dynamic_cast<OConversionRule*>(subPics->GetConversionRule()) : nullptr)
      s.settings->SetConversionRule(rule);
    if (auto reader = CSubtitleTextFile::Create(MString::FromUtf8(s.list)))
      reader->InitFromSubTitle(*s.settings.Get());
    char name[32];
    std::snprintf(name, sizeof name, "r%d-st%d", round, n);
    s.folder = root->CreateSubFolder(MString::FromUtf8(name));
    made.push_back(s);
  }
  return made;
}

// The floor: every list read and checked; the seconds, or -1 when a list
// did not pass.
double FloorRound(const std::vector<BenchStream>& streams) {
  const bench::Clock::time_point start = bench::Clock::now();
  for (const BenchStream& s : streams) {
    auto reader = CSubtitleTextFile::Create(MString::FromUtf8(s.list));
    if (!reader || !reader->PrepareForEncoding(*s.settings, CTimecode(0, 0, 0, 0, kFrameType30)) ||
        !reader->Reread() || !reader->CheckRecords(*s.stream) || reader->GetRecordCount() != kRecords)
      return -1;
  }
  return bench::Seconds(start);
}

// Ours: the task over every stream; the seconds, or -1 when not every
// record became a play.
double OursRound(const std::vector<BenchStream>& streams) {
  auto* task = new CEncodeSubTitleThread(nullptr, true);
  for (int n = 1; n <= kStreams; ++n) {
    const BenchStream& s = streams[size_t(n - 1)];
    task->SetSubtitleFile(n, MString::FromUtf8(s.list));
    task->SetSubTitleSettings(n, s.settings.Get());
    task->SetDataFolder(n, s.folder.Get());
    task->SetSubPicStream(n, s.stream.Get());
  }
  task->SetStartTime(CTimecode(0, 0, 0, 0, kFrameType30));
  const bench::Clock::time_point start = bench::Clock::now();
  if (!task->Execute()) return -1;
  const bool ended = CThreadDispatcher::GetThreadDispatcher()->GetQueue().PumpUntil(
      [] { return CThreadAction::GetThreadAction()->IsThreadTypeRunning(kEncodeSubTitleThreadType) == 0; },
      std::chrono::minutes(30));
  const double seconds = bench::Seconds(start);
  if (!ended) return -1;
  for (const BenchStream& s : streams)
    if (s.stream->GetPlayCount() != kRecords) return -1;
  return seconds;
}

}  // namespace

int main() {
  const int rounds = bench::Setting("QM_BENCH_ROUNDS", 3);
  const std::string made = bench::MakeWorkFolder(nullptr, "subtitle-import-bench");
  if (made.empty()) return 1;
  const fs::path folder = made;
  const std::string pictures = (folder / "pictures").string();
  fs::create_directories(pictures);
  std::vector<int> codes(size_t(600) * 60, 0);
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = (i % 600) / 40 % 2 ? 1 : 0;
  if (!overlextest::WriteBmp(pictures + "/line.bmp", overlextest::FromCodes(600, 60, codes))) return 1;
  std::vector<std::string> lists;
  for (int n = 1; n <= kStreams; ++n) {
    lists.push_back((folder / ("stream" + std::to_string(n) + ".sst")).string());
    std::ofstream(lists.back(), std::ios::binary) << ListText(n);
  }

  RegisterDataModelClasses();
  CZuzTextEnvUnicode unicode;
  CZuzTestFormats formats;
  CThreadDispatcher::GetThreadDispatcher();
  dmQueueEngine engine;
  ZuzSetEngineDispatch(&engine);
  BenchErrors errors;
  std::vector<double> ours, floor;
  long floorPeakKb = 0, oursPeakKb = 0;
  // Each round imports into a project of its own, so that no round finds
  // the sub-pictures of the one before.
  for (int round = 0; round < rounds; ++round) {
    const fs::path file = folder / ("bench" + std::to_string(round) + ".scn");
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile(file.u16string());
    if (!database) return 1;
    dmBuildProject(*database, 1, 1);
    ODataGroup* root = ODataGroup::GetRoot(database.Get());
    TZuzSwizzler<OTrackGroup> tracks(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), tracks.Get());
    std::vector<BenchStream> streams = NewTrack(database.Get(), root, tracks.Get(), lists, pictures, round);
    floor.push_back(FloorRound(streams));
    if (round == 0) floorPeakKb = PeakKb();
    ours.push_back(OursRound(streams));
    streams.clear();
    tracks = nullptr;
    ooObjectHolder::Clear();
    database->Close(0);
  }
  oursPeakKb = PeakKb();
  ZuzSetEngineDispatch(nullptr);
  CThreadDispatcher::DeleteAll();
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i] < 0 || floor[i] < 0) {
      std::fprintf(stderr, "a round left a list unchecked or a record without its play\n");
      return 1;
    }
  const double total = double(kStreams) * kRecords;
  const double oursSeconds = bench::Median(ours), floorSeconds = bench::Median(floor);
  std::printf("%d streams x %d records, median of %d rounds\n", kStreams, kRecords, rounds);
  std::printf("  subtitle encoding task:   %8.3f s (%.0f records/s), peak %ld MB\n", oursSeconds,
              total / oursSeconds, oursPeakKb / 1024);
  std::printf("  read and check only:      %8.3f s (%.0f records/s), peak %ld MB\n", floorSeconds,
              total / floorSeconds, floorPeakKb / 1024);
  std::printf("  ratio ours / floor (records/s): %.3f\n", floorSeconds / oursSeconds);
  fs::remove_all(folder);
  return 0;
}
