// The layout entry's driver through a layout object whose steps the test
// controls: the order of the steps, every status and message of a failing
// step, cancellation, the volume-only target and the removal of an earlier
// image.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>

#include "FileTestSupport.h"
#include "MFiles.h"
#include "Sectorist.h"
#include "SectoristParams.h"

using filetest::MessageLog;
using filetest::TempFolder;

namespace {

// Results the test chooses per step (by name), the calls made, and a stop
// flag the writing step may raise.
struct Script {
  // A step that is missing here returns its fallback, which is the value that lets the run go on,
  // so a test names only the step that should fail.
  std::map<std::string, int> results;
  std::vector<std::string> calls;
  // Null leaves the flag alone. To have an effect it must point to the same atomic that the
  // parameters were given through SetStopFlagPtr.
  std::atomic<bool>* raiseDuringWrite = nullptr;
  bool diskSpace = true;
  // Stays empty when the run ends before WriteFileSystem, which is how a test tells that no target
  // was ever created.
  std::string target;
  // The call is recorded before the result is looked up, so a failing step is also in the list and
  // is its last entry when the driver stops there.
  int Result(const std::string& step, int fallback) {
    calls.push_back(step);
    auto it = results.find(step);
    return it == results.end() ? fallback : it->second;
  }
};

// Replaces the steps with scripted results, so only the driver's own decisions are under test. The
// object keeps a reference to the script, which must outlive it; the test reads calls and target
// from there after the driver has let the layout go.
class ScriptedLayout : public Sectorist {
 public:
  ScriptedLayout(int32_t kind, Script& script) : Sectorist(kind, 6, 0), mScript(script) {}
  int LoadDiscInfo(const MString&) override { return mScript.Result("LoadDiscInfo", 0); }
  int CreateRootDirBox(int32_t) override { return mScript.Result("CreateRootDirBox", 0); }
  int ReadInputList(const MString&, int32_t) override { return mScript.Result("ReadInputList", 0); }
  // Checks the label as well as the call, since the driver passes it as a literal text.
  int ChkFileBox(const char* label) override {
    EXPECT_STREQ(label, "Assertion Check");
    return mScript.Result("ChkFileBox", 0);
  }
  int ConvertFileNames(int32_t) override { return mScript.Result("ConvertFileNames", 0); }
  // Returns a sector number rather than a status. LayoutFileSystem expects the same 272 as its
  // first sector, which proves that the driver hands the planned value on.
  int32_t PlanVolumeArea() override { return mScript.Result("PlanVolumeArea", 272); }
  int LayoutFileSystem(int32_t first, int32_t) override {
    EXPECT_EQ(first, 272);
    return mScript.Result("LayoutFileSystem", 0);
  }
  int CheckFileSystem() override { return mScript.Result("CheckFileSystem", 0); }
  int WriteLocationList(const MString&) override { return mScript.Result("WriteLocationList", 0); }
  int WriteCGMSInfo(const MString&) override { return mScript.Result("WriteCGMSInfo", 0); }
  int FinishLists() override { return mScript.Result("FinishLists", 0); }
  // Answers with a bool, so it bypasses Result and has to record its call by itself.
  bool HasDiskSpace(const MString&, int64_t) override {
    mScript.calls.push_back("HasDiskSpace");
    return mScript.diskSpace;
  }
  // Leaves a real file behind even when it is scripted to fail, so tests can see whether the
  // driver deletes an unfinished target. The stop flag is raised only after the file exists and
  // before the result is returned.
  int WriteFileSystem(const MString& target, int32_t systemArea) override {
    EXPECT_EQ(systemArea, 16);
    mScript.target = target.ToUtf8();
    filetest::WriteAll(mScript.target, "image");
    if (mScript.raiseDuringWrite) mScript.raiseDuringWrite->store(true);
    return mScript.Result("WriteFileSystem", 0);
  }
  int WriteDiscInfo(const MString&) override { return mScript.Result("WriteDiscInfo", 0); }
  int WriteTrackInfo(const MString&, const MString&) override { return mScript.Result("WriteTrackInfo", 0); }

 private:
  Script& mScript;
};

// The order of a directory iterator is unspecified, so the names are sorted to make the result
// repeatable.
std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct RunResult {
  int32_t status = 0;
  std::vector<std::string> messages;
};

// The log has to exist before the driver starts, and its messages are copied out before it is
// destroyed. The factory passes on the kind the driver asks for and ignores the other two
// arguments.
RunResult RunWith(Script& script, SectoristParams& params) {
  MessageLog log;
  RunResult run;
  run.status = RunSectorist(&params, [&](int32_t kind, int32_t, int32_t) {
    return std::make_unique<ScriptedLayout>(kind, script);
  });
  run.messages = log.messages;
  return run;
}

// The full sequence for a kind that is not a CD. FinishLists comes after WriteFileSystem although
// the lists are begun earlier, and WriteTrackInfo is absent because only the CD runs below reach
// it.
const std::vector<std::string> kAllSteps = {
    "LoadDiscInfo",   "CreateRootDirBox", "ReadInputList",   "ChkFileBox",        "ConvertFileNames",
    "PlanVolumeArea", "LayoutFileSystem", "CheckFileSystem", "WriteLocationList", "WriteCGMSInfo",
    "HasDiskSpace",   "WriteFileSystem",  "FinishLists",     "WriteDiscInfo"};

TEST(SectoristDriver, RunsTheStepsInOrder) {
  TempFolder folder;
  SectoristParams params;
  params.m_kind = 7;
  params.m_workFolder = MString::FromUtf8(folder.Path());
  params.m_inputListPath = MString(u"/in/list");
  params.m_searchFolder = MString(u"/in");
  Script script;
  const RunResult run = RunWith(script, params);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(script.calls, kAllSteps);
  EXPECT_EQ(script.target, folder.File("DiscImage.dvd"));
  EXPECT_EQ(run.messages, (std::vector<std::string>{"I:Reading file list", "I:Finding Files",
                                                    "I:Calculating file size and location ..."}));
  // A CD kind closes with the track information.
  params.m_kind = 3;
  // With an empty list path the driver must skip ReadInputList altogether, which the count of zero
  // below confirms.
  params.m_inputListPath = MString();
  params.m_searchFolder = MString();
  Script cd;
  EXPECT_EQ(RunWith(cd, params).status, 0);
  EXPECT_EQ(cd.calls.back(), "WriteTrackInfo");
  EXPECT_EQ(std::count(cd.calls.begin(), cd.calls.end(), "ReadInputList"), 0);
}

TEST(SectoristDriver, EveryFailingStepHasItsStatusAndText) {
  struct Case {
    const char* step;
    // Not used by the HasDiskSpace row, whose failure is set through diskSpace.
    int result;
    int32_t kind;
    int32_t status;
    const char* message;  // the last message; null: none after the informs
    // Matters only in rows that get as far as WriteFileSystem, since earlier failures leave no
    // target to look for.
    bool targetRemoved;
  };
  // ReadInputList's result becomes the status unchanged, as -2 and -7 show, while the other steps
  // are mapped: a failed LoadDiscInfo gives 1, and ChkFileBox returning 3 gives 2, so a positive
  // result counts as a failure too.
  const Case cases[] = {
      {"LoadDiscInfo", -1, 7, 1, nullptr, false},
      {"CreateRootDirBox", -1, 7, -1, nullptr, false},
      {"ReadInputList", -2, 7, -2, "I:Reading file list", false},
      {"ReadInputList", -7, 7, -7, "I:Reading file list", false},
      {"ChkFileBox", 3, 7, 2, "E:CheckFileBox() failed.", false},
      {"ConvertFileNames", -1, 7, 2, "E:Convert file name failed.", false},
      {"LayoutFileSystem", -1, 7, 2, "E:LayoutFileSystem failed.", false},
      {"CheckFileSystem", -1, 7, 2, "E:CheckFileSystem error returned.", false},
      {"WriteLocationList", -1, 7, 5, "E:Write location file failed.", false},
      {"WriteCGMSInfo", -1, 7, 5, "E:Write location file failed.", false},
      {"HasDiskSpace", 0, 7, 2, "E:Insufficient space on the selected disc.", false},
      {"WriteFileSystem", -1, 7, 5, "E:Failed to write file system", true},
      {"FinishLists", -1, 7, 5, "E:Write location file failed.", true},
      {"WriteDiscInfo", -1, 7, 5, "E:Disc info file could not be created", true},
      {"WriteTrackInfo", -1, 5, 5, "E:Write location file failed. (file:%s/trackdata.info)\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TempFolder folder;
    SectoristParams params;
    // The WriteTrackInfo row needs kind 5, because a run of kind 7 ends with WriteDiscInfo and
    // would never reach the step.
    params.m_kind = c.kind;
    params.m_workFolder = MString::FromUtf8(folder.Path());
    params.m_inputListPath = MString(u"/in/list");
    Script script;
    if (std::string(c.step) == "HasDiskSpace") {
      script.diskSpace = false;
    } else {
      script.results[c.step] = c.result;
    }
    const RunResult run = RunWith(script, params);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(script.calls.back(), c.step);  // nothing runs after the failing step
    if (c.message) {
      std::string expected = c.message;
      // The work folder is known only at run time, so the table holds %s and the real path is put
      // in here. Rows without the mark are compared as they stand.
      const size_t mark = expected.find("%s");
      if (mark != std::string::npos) expected.replace(mark, 2, folder.Path());
      ASSERT_FALSE(run.messages.empty());
      EXPECT_EQ(run.messages.back(), expected);
    } else {
      // The first two steps run before any inform is sent, so their failure must leave the log
      // completely empty.
      EXPECT_TRUE(run.messages.empty());
    }
    if (!script.target.empty()) {
      EXPECT_EQ(filetest::Exists(script.target), !c.targetRemoved);
    }
  }
}

TEST(SectoristDriver, StopFlagCancels) {
  TempFolder folder;
  SectoristParams params;
  params.m_kind = 6;
  params.m_workFolder = MString::FromUtf8(folder.Path());
  params.m_inputListPath = MString(u"/in/list");
  std::atomic<bool> stop{true};
  // The driver sees the flag through this pointer, so changing stop between the runs is enough and
  // the parameters can be reused.
  params.SetStopFlagPtr(&stop);
  // The flag is already up at the start, yet ReadInputList still runs: the first cancel point that
  // takes effect lies after it.
  Script before;
  RunResult run = RunWith(before, params);
  EXPECT_EQ(run.status, -10000);
  EXPECT_EQ(before.calls.back(), "ReadInputList");
  EXPECT_EQ(run.messages.back(), "I:Cancel accepted");
  EXPECT_FALSE(filetest::Exists(folder.File("DiscImage.dvd")));

  // Stopped while writing: the writer fails and the entry adds no message.
  stop = false;
  Script during;
  during.raiseDuringWrite = &stop;
  // A failing writer alone would give status 5 and an error text. With the flag raised the status
  // must be -10000 instead, and the last message stays the inform sent before writing.
  during.results["WriteFileSystem"] = -1;
  run = RunWith(during, params);
  EXPECT_EQ(run.status, -10000);
  EXPECT_EQ(during.calls.back(), "WriteFileSystem");
  EXPECT_EQ(run.messages.back(), "I:Calculating file size and location ...");

  // Stopped after writing: the next cancel point.
  stop = false;
  // Here the writer succeeds, so the cancel has to be noticed by the driver itself before
  // FinishLists, and this time it does report it.
  Script after;
  after.raiseDuringWrite = &stop;
  run = RunWith(after, params);
  EXPECT_EQ(run.status, -10000);
  EXPECT_EQ(after.calls.back(), "WriteFileSystem");
  EXPECT_EQ(run.messages.back(), "I:Cancel accepted");
}

TEST(SectoristDriver, VolumeOnlyWritesVolumeWithoutSpaceTest) {
  TempFolder folder;
  filetest::WriteAll(folder.File("DiscImage.dvd"), "earlier image");
  SectoristParams params;
  params.m_kind = 7;
  params.m_flags = SectoristParams::kVolumeOnly | 0x1000;
  // The trailing slash must make no difference: the target still has to equal the plain path of
  // VOLUME in the folder.
  params.m_workFolder = MString::FromUtf8(folder.Path() + "/");
  Script script;
  EXPECT_EQ(RunWith(script, params).status, 0);
  EXPECT_EQ(script.target, folder.File("VOLUME"));
  EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "HasDiskSpace"), 0);
  // An image from an earlier run is not the target of a volume-only run, so its content must
  // survive.
  EXPECT_EQ(filetest::ReadAll(folder.File("DiscImage.dvd")), "earlier image");
}

TEST(SectoristDriver, EarlierMultiPartImageIsRemovedEvenWhenWritingFails) {
  TempFolder folder;
  {
    MFiles earlier;
    // 10000 bytes at 4096 per part need three parts, 4096 + 4096 + 1808, which is why more than
    // two files are expected below.
    earlier.SetMaxFileSize(4096);
    ASSERT_EQ(earlier.FOpen(folder.Wide("DiscImage.dvd"), MFile::kCreateBinary), 0);
    const std::string data(10000, 'x');
    ASSERT_EQ(earlier.FWrite(data.data(), static_cast<int32_t>(data.size())), 10000);
    earlier.FClose();
  }
  // Guards the premise: without several parts on disk, the empty folder at the end would say
  // nothing about removing a multi-part image.
  ASSERT_GT(FileNames(folder.Path()).size(), 2u);
  SectoristParams params;
  params.m_kind = 7;
  params.m_workFolder = MString::FromUtf8(folder.Path());
  Script script;
  // The scripted writer creates DiscImage.dvd anew before it fails, so the folder ends up empty
  // only if the driver cleans up both before and after writing.
  script.results["WriteFileSystem"] = -1;
  EXPECT_EQ(RunWith(script, params).status, 5);
  // No part of the earlier image, nor what the failed writer left.
  EXPECT_TRUE(FileNames(folder.Path()).empty());
}

}  // namespace
