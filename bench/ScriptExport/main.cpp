// The script export's text against cp: a project whose root data folder
// holds folders of 500 video assets (each with its chapter-break list: two object
// blocks of script) built through the data model's calls until the script
// holds at least 50,000 object blocks, exported as a script file by the
// export task (worker thread, the engine served on this thread), then the
// script copied by /bin/cp, the floor for writing that many bytes.
// Prints each round and the medians: objects a second, MB a second, and
// the ratio of the export's time to cp's.
//
// QM_BENCH_RUNS: the rounds (3); QM_BENCH_ASSETS: the video assets
// (25000).
#include "../BenchProcess.h"
#include "../ScriptBenchProject.h"

#include "ApplicationEntryKinds.h"
#include "ExportScriptThread.h"
#include "ScriptArchiveTesting.h"

#include "dmTestProject.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "OData.h"
#include "ScriptedAnswerer.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::EndOfRun;

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

class ScriptExportBench : public dmProjectTest {};

TEST_F(ScriptExportBench, ScriptTextBesideCp) {
  // Under the default budget, as the program runs: the export's worker
  // loads the whole project, more than the budget holds, and leaves the
  // purge to the engine thread (served here).
  RegisterApplicationEntryKinds();
  CThreadDispatcher::GetThreadDispatcher();
  scriptarchivetest::QueueEngine engine;
  ZuzSetEngineDispatch(&engine);
  ScriptedAnswerer answers;
  scriptarchivetest::MessageLog log;
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuildProject(*database, 1, 1);
  // Held counted: a purge under the budget drops what nothing holds.
  const TZuzSwizzler<ODataGroup> root(ODataGroup::GetRoot(database.Get()));
  const int assets = EnvInt("QM_BENCH_ASSETS", 25000);
  bench::AddVideoFolders(root.Get(), assets);
  ooObj::CommitDatabase(database.Get());

  filetest::TempFolder out;
  const std::string script = out.Path() + "/project.scp";
  const std::string copy = out.Path() + "/copy.scp";
  std::vector<double> ours, floor;
  long long blocks = 0, bytes = 0;
  const int runs = EnvInt("QM_BENCH_RUNS", 3);
  for (int run = 0; run < runs; ++run) {
    std::filesystem::remove(script);
    std::filesystem::remove(copy);
    bench::SyncDisk();
    auto* task = new CExportScriptThread();
    task->Setup(0, 0xFFFF, database.Get(), MString::FromUtf8(script));
    EndOfRun end;
    task->AddListener(&end);
    const bench::Clock::time_point start = bench::Clock::now();
    ASSERT_TRUE(task->Execute());
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [&] { return end.ended; }, "the export");
    ours.push_back(bench::Seconds(start));
    for (const SAskUserQuestion& asked : answers.asked)
      std::printf("asked: %s\n", asked.text.ToUtf8().c_str());
    answers.asked.clear();
    for (const std::string& line : log.Texts())
      if (line.rfind("E:", 0) == 0) std::printf("page: %s\n", line.c_str());
    log.Clear();
    const std::string text = filetest::ReadAll(script);
    bytes = static_cast<long long>(text.size());
    blocks = 0;
    for (size_t at = 0; (at = text.find("{\r\n", at)) != std::string::npos; at += 3) ++blocks;
    bench::SyncDisk();
    floor.push_back(bench::TimeProgram({"/bin/cp", script, copy}));
    std::printf("round %d: export %.3f s, cp %.3f s\n", run + 1, ours.back(), floor.back());
  }
  const double o = bench::Median(ours), c = bench::Median(floor);
  std::printf("script: %lld object blocks, %.1f MB; %d rounds, medians\n", blocks, double(bytes) / 1e6, runs);
  std::printf("%-22s %8.3f s  %10.0f objects/s  %7.1f MB/s\n", "script export", o, double(blocks) / o,
              double(bytes) / 1e6 / o);
  std::printf("%-22s %8.3f s  %10.0f objects/s  %7.1f MB/s\n", "cp (floor)", c, double(blocks) / c,
              double(bytes) / 1e6 / c);
  if (o > 0 && c > 0) std::printf("ratio export/cp %.1f\n", o / c);
  EXPECT_GE(blocks, 50000);
  ZuzSetEngineDispatch(nullptr);
  CThreadDispatcher::DeleteAll();
  UnregisterApplicationEntryKinds();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
