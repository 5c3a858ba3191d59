// The script import's speed. A project whose root data folder holds
// folders of 500 video assets, built until its script holds at least
// 50,000 object blocks, is exported once as a script; the import task
// then pastes that script into a new project each round (inline, as the
// program runs it), and the objects a second are reported. Beside it, the
// import's archive step restores an archive of eight generated media
// files (QM_BENCH_MB in all, 2048 by default) made by GNU tar, against
// GNU tar -xf of the same archive into another folder: the ratio of the
// medians.
//
// QM_BENCH_RUNS: the rounds (3); QM_BENCH_ASSETS: the video assets
// (25000).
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
#include "ODVD.h"
#include "OData.h"
#include "ScriptedAnswerer.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::EndOfRun;

class ScriptImportBench : public bench::ScriptImportFixture {};

TEST_F(ScriptImportBench, ObjectsPerSecond) {
  filetest::TempFolder out;
  const std::string script = out.Path() + "/project.scp";
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
    dmBuildProject(*database, 1, 1);
    const TZuzSwizzler<ODataGroup> root(ODataGroup::GetRoot(database.Get()));
    bench::AddVideoFolders(root.Get(), bench::Setting("QM_BENCH_ASSETS", 25000));
    ooObj::CommitDatabase(database.Get());
    auto* task = new CExportScriptThread();
    task->Setup(0, 0xFFFF, database.Get(), MString::FromUtf8(script));
    EndOfRun end;
    task->AddListener(&end);
    ASSERT_TRUE(task->Execute());
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [&] { return end.ended; }, "the export");
    EXPECT_EQ(CloseFile(database), 0);
  }
  const std::string text = filetest::ReadAll(script);
  long long blocks = 0;
  for (size_t at = 0; (at = text.find("{\r\n", at)) != std::string::npos; at += 3) ++blocks;
  std::vector<double> ours;
  const int runs = bench::Setting("QM_BENCH_RUNS", 3);
  for (int run = 0; run < runs; ++run) {
    const std::u16string path = folder.WidePath("imported" + std::to_string(run) + ".scn");
    TZuzSwizzler<CZuzDatabaseBase> project = ZuzNewDatabaseFile(path);
    ASSERT_TRUE(project);
    dmPrepareDatabase(*project);
    ODVD::PrepareProject(project.Get(), false);
    ooObj::CommitDatabase(project.Get());
    auto* task = new CImportScriptThread();
    task->Setup(0, 0xFFFF, project.Get(), MString::FromUtf8(script), MString());
    log.Clear();
    answers.asked.clear();
    const bench::Clock::time_point start = bench::Clock::now();
    ASSERT_TRUE(task->Execute());
    ours.push_back(bench::Seconds(start));
    for (const std::string& line : log.Texts())
      if (line.rfind("E:", 0) == 0) std::printf("page: %s\n", line.c_str());
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked.back().text.ToUtf8(), "Completed.");
    std::printf("round %d: import %.3f s\n", run + 1, ours.back());
    EXPECT_EQ(CloseFile(project), 0);
  }
  const double o = bench::Median(ours);
  std::printf("script: %lld object blocks, %.1f MB; %d rounds, median\n", blocks, double(text.size()) / 1e6,
              runs);
  std::printf("%-22s %8.3f s  %10.0f objects/s\n", "script import", o, double(blocks) / o);
  EXPECT_GE(blocks, 50000);
}

TEST_F(ScriptImportBench, RestoreBesideGnuTar) {
  const int mebibytes = bench::Setting("QM_BENCH_MB", 2048);
  const std::string work = bench::MakeWorkFolder(nullptr, "script-restore");
  ASSERT_FALSE(work.empty());
  const std::string media = work + "/media/video";
  std::filesystem::create_directories(media);
  // Random bytes that neither repeat nor compress.
  for (int i = 0; i < 8; ++i) {
    const std::string count = "count=" + std::to_string(mebibytes / 8);
    ASSERT_GE(bench::TimeProgram({"/usr/bin/dd", "if=/dev/urandom",
                                  "of=" + media + "/clip" + std::to_string(i) + ".m2v", "bs=1M", count,
                                  "status=none"}),
              0);
  }
  const std::string archive = work + "/project.tar";
  ASSERT_GE(
      bench::TimeProgram({"/usr/bin/tar", "-b", "2000", "-cf", archive, "-C", work + "/media", "video"}), 0);
  const double megabytes = double(bench::SizeOf(archive)) / 1e6;
  CExportImportScriptThread task(false);
  std::vector<double> ours, gnu;
  const int runs = bench::Setting("QM_BENCH_RUNS", 3);
  for (int run = 0; run < runs; ++run) {
    const std::string ourFolder = work + "/ours", tarFolder = work + "/tar";
    std::filesystem::remove_all(ourFolder);
    std::filesystem::remove_all(tarFolder);
    std::filesystem::create_directories(ourFolder);
    std::filesystem::create_directories(tarFolder);
    bench::SyncDisk();
    const bench::Clock::time_point start = bench::Clock::now();
    const bool restored =
        task.RestoreArchive(MString::FromUtf8(ourFolder), 0xFFFF, MString::FromUtf8(archive), false, 64);
    bench::SyncDisk();
    ours.push_back(restored ? bench::Seconds(start) : -1);
    const bench::Clock::time_point tarStart = bench::Clock::now();
    const double tar = bench::TimeProgram({"/usr/bin/tar", "-xf", archive, "-C", tarFolder});
    bench::SyncDisk();
    gnu.push_back(tar >= 0 ? bench::Seconds(tarStart) : -1);
    std::printf("round %d: restore %.2f s, tar -xf %.2f s\n", run + 1, ours.back(), gnu.back());
  }
  const double o = bench::Median(ours), g = bench::Median(gnu);
  std::printf("archive %.1f MB; %d rounds, medians (each with its sync)\n", megabytes, runs);
  std::printf("%-22s %7.2f s  %8.1f MB/s\n", "import restore", o, megabytes / o);
  std::printf("%-22s %7.2f s  %8.1f MB/s\n", "GNU tar -xf", g, megabytes / g);
  if (o > 0 && g > 0) std::printf("ratio restore/tar %.2f\n", o / g);
  std::filesystem::remove_all(work);
  EXPECT_GT(o, 0);
}

}  // namespace
