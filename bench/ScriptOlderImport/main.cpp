// The older script import's speed. A script of nine title sets of eleven
// titles (99), each title one program chain of one program whose cells
// (2,000 in all) play the scenes of the title's own track over one clip of
// ffmpeg's test pictures, is imported into a new project by the script
// import task (read, check, conversion, media validation) each round; its
// blocks a second and the commits the conversion issued are reported. The
// first project is then exported as a native script, whose import into
// new projects is timed the same way: the ratio of the medians.
//
// The commits are counted by the folder syncs of the project file's
// journal, divided by those of one commit (printed). QM_BENCH_RUNS: the rounds (3).
#include "../BenchProcess.h"
#include "../ScriptBenchProject.h"
#include "../ScriptImportBenchFixture.h"

#include "ApplicationEntryKinds.h"
#include "ExportScriptThread.h"
#include "ImportScriptThread.h"
#include "PastePropertyEntry.h"
#include "ScriptArchiveTesting.h"

#include "dmTestProject.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "OCell.h"
#include "OTitle.h"
#include "ODVD.h"
#include "OData.h"
#include "ScriptedAnswerer.h"
#include "ThreadDispatcher.h"
#include "ZuzFileIO.h"
#include "ZuzRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::EndOfRun;

constexpr int kTitleSets = 9;
constexpr int kTitlesPerSet = 11;
constexpr int kCells = 2000;
constexpr int kGopFrames = 15;

// Counts the folder syncs of the project file's commits.
class CommitCounter : public CZuzFileIO {
 public:
  int SyncFolderOf(const std::string& path) override {
    ++folderSyncs;
    return CZuzFileIO::SyncFolderOf(path);
  }
  std::atomic<long> folderSyncs{0};
};

// "HH:MM:SS:FF" of a frame count at 30 frames a second.
std::string OlderTime(int frames) {
  char text[48];
  std::snprintf(text, sizeof text, "00:%02d:%02d:%02d", frames / 1800, frames / 30 % 60, frames % 30);
  return text;
}

// The script: title k (1 to 99) has cells of its own track's scenes, one
// scene a GOP; the first titles take one cell more so that the cells come
// to kCells.
std::string OlderScript(int gops) {
  std::string vm = "VideoManager Disc {\n    VTSList = (";
  std::string body = "Video movie {\n    FilePath = \"movie.m2v\"\n}\n";
  const int titles = kTitleSets * kTitlesPerSet;
  for (int s = 1; s <= kTitleSets; ++s) {
    vm += (s > 1 ? ", v" : "v") + std::to_string(s);
    std::string trackList, titleList;
    for (int t = 1; t <= kTitlesPerSet; ++t) {
      const int k = (s - 1) * kTitlesPerSet + t;
      const int cells = kCells / titles + (k <= kCells % titles ? 1 : 0);
      const std::string id = std::to_string(k);
      trackList += (t > 1 ? ", K" : "K") + id;
      titleList += (t > 1 ? ", T" : "T") + id;
      const std::string scope = " : v" + std::to_string(s) + ".title {\n";
      body += "Track K" + id + scope + "    MainVideo M {\n        Video = \"movie\"\n";
      std::string cellBlocks;
      for (int j = 0; j < cells && j < gops; ++j) {
        const std::string scene = "k" + id + "s" + std::to_string(j);
        body += "        Scene " + scene + " {\n            Duration = (" + OlderTime(j * kGopFrames) + ", " +
                OlderTime(j * kGopFrames + kGopFrames - 1) + ")\n        }\n";
        cellBlocks += "            Cell c" + id + "_" + std::to_string(j) +
                      " {\n                LinkedScene = \"" + scene + "\"\n            }\n";
      }
      body += "    }\n}\n";
      body += "Title T" + id + scope + "    PTTList = (p" + id + ")\n    PGC P" + id +
              " {\n        Program p" + id + " {\n" + cellBlocks + "        }\n    }\n}\n";
    }
    body += "VTS v" + std::to_string(s) + " {\n    TitleTrackList = (" + trackList + ")\n    TitleList = (" +
            titleList + ")\n}\n";
  }
  return "QuillmarkDVD.Script.14\n" + vm + ")\n}\n" + body;
}

class ScriptOlderImportBench : public bench::ScriptImportFixture {
 protected:
  TZuzSwizzler<CZuzDatabaseBase> NewProject(const std::string& name) {
    TZuzSwizzler<CZuzDatabaseBase> project = ZuzNewDatabaseFile(folder.WidePath(name));
    if (!project) return project;
    dmPrepareDatabase(*project);
    ODVD::PrepareProject(project.Get(), false);
    ooObj::CommitDatabase(project.Get());
    return project;
  }
  // One import of the script into the project; its seconds, -1 when it
  // failed.
  double Import(CZuzDatabaseBase* project, const std::string& script) {
    auto* task = new CImportScriptThread();
    task->Setup(0, 0xFFFF, project, MString::FromUtf8(script), MString());
    log.Clear();
    answers.asked.clear();
    const bench::Clock::time_point start = bench::Clock::now();
    if (!task->Execute()) return -1;
    const double seconds = bench::Seconds(start);
    for (const std::string& line : log.Texts())
      if (line.rfind("E:", 0) == 0) std::printf("page: %s\n", line.c_str());
    return !answers.asked.empty() && answers.asked.back().text.ToUtf8() == "Completed." ? seconds : -1;
  }
};

TEST_F(ScriptOlderImportBench, BesideTheNativeScript) {
  filetest::TempFolder out;
  std::filesystem::create_directories(out.Path() + "/video");
  const int gops = kCells / (kTitleSets * kTitlesPerSet) + 1;
  int status = -1;
  const std::string frames = std::to_string(gops * kGopFrames), gop = std::to_string(kGopFrames);
  filetest::RunAndCapture({"/usr/bin/ffmpeg",
                           "-nostdin",
                           "-loglevel",
                           "error",
                           "-f",
                           "lavfi",
                           "-i",
                           "testsrc=size=720x480:rate=30000/1001",
                           "-frames:v",
                           frames,
                           "-c:v",
                           "mpeg2video",
                           "-aspect",
                           "4:3",
                           "-b:v",
                           "4M",
                           "-maxrate",
                           "8M",
                           "-bufsize",
                           "1835k",
                           "-g",
                           gop,
                           "-bf",
                           "2",
                           "-flags",
                           "+cgop",
                           "-sc_threshold",
                           "1000000000",
                           "-f",
                           "mpeg2video",
                           "-y",
                           out.Path() + "/video/movie.m2v"},
                          &status);
  ASSERT_EQ(status, 0);
  const std::string older = out.Path() + "/older.scp";
  const std::string text = OlderScript(gops);
  filetest::WriteAll(older, text);
  long long blocks = 0;
  for (size_t at = 0; (at = text.find("{\n", at)) != std::string::npos; at += 2) ++blocks;

  CommitCounter counter;
  long perCommit = 1;
  CZuzFileIO::SetCurrent(&counter);
  {
    TZuzSwizzler<CZuzDatabaseBase> project = NewProject("calibration.scn");
    ASSERT_TRUE(project);
    const long before = counter.folderSyncs.load();
    const TZuzSwizzler<ODataGroup> made(ODataGroup::GetRoot(project.Get())->CreateSubFolder(u"calibration"));
    ooObj::CommitDatabase(project.Get());
    perCommit = counter.folderSyncs.load() - before;
    std::printf("one commit: %ld folder syncs\n", perCommit);
    EXPECT_EQ(CloseFile(project), 0);
  }

  const std::string native = out.Path() + "/native.scp";
  std::vector<double> ours, theirs;
  long commits = 0;
  const int runs = bench::Setting("QM_BENCH_RUNS", 3);
  for (int run = 0; run < runs; ++run) {
    TZuzSwizzler<CZuzDatabaseBase> project = NewProject("older" + std::to_string(run) + ".scn");
    ASSERT_TRUE(project);
    const long before = counter.folderSyncs.load();
    ours.push_back(Import(project.Get(), older));
    commits = counter.folderSyncs.load() - before;
    ASSERT_GT(ours.back(), 0);
    if (run == 0) {
      // The whole script was converted: every cell is in the project.
      EXPECT_EQ(dmCountOfClass(project.Get(), kOCellClassId), kCells);
      std::printf(
          "converted: %d tracks, %d titles, %d cells\n", dmCountOfClass(project.Get(), kOTrackClassId),
          dmCountOfClass(project.Get(), kOTitleClassId), dmCountOfClass(project.Get(), kOCellClassId));
      auto* task = new CExportScriptThread();
      task->Setup(0, 0xFFFF, project.Get(), MString::FromUtf8(native));
      EndOfRun end;
      task->AddListener(&end);
      ASSERT_TRUE(task->Execute());
      qm::test::PumpUntil(
          CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [&] { return end.ended; }, "the export");
    }
    EXPECT_EQ(CloseFile(project), 0);
    TZuzSwizzler<CZuzDatabaseBase> again = NewProject("native" + std::to_string(run) + ".scn");
    ASSERT_TRUE(again);
    theirs.push_back(Import(again.Get(), native));
    ASSERT_GT(theirs.back(), 0);
    EXPECT_EQ(CloseFile(again), 0);
    std::printf("round %d: older script %.3f s, native script %.3f s\n", run + 1, ours.back(), theirs.back());
  }
  CZuzFileIO::SetCurrent(nullptr);
  const double o = bench::Median(ours), n = bench::Median(theirs);
  std::printf("older script: %lld blocks, %d titles, %d cells; %d rounds, medians\n", blocks,
              kTitleSets * kTitlesPerSet, kCells, runs);
  std::printf("%-24s %8.3f s  %10.0f blocks/s  %ld commits\n", "older script import", o, double(blocks) / o,
              commits / (perCommit > 0 ? perCommit : 1));
  std::printf("%-24s %8.3f s\n", "native script import", n);
  std::printf("ratio older/native %.2f\n", o / n);
}

}  // namespace
