// The batch import task over media files made at test time: what it
// files and says for a list (an empty one, a read-only drive and a
// refused file among good ones), one kind question for a list answered
// "Apply to All", the kill of a one-file and a two-file import, the
// encoding started for each new still and for each new sub-picture before
// the next file, and the commit at the end.
#include "BatchImportFixture.h"

#include "DataImport.h"
#include "Services.h"
#include "ShellServices.h"
#include "StillEncoder.h"

#include "OAudio.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs the files taken and the assets accepted; a kill can be asked after
// the first asset.
class LoggingImport : public CBatchCreateDataObjectThread {
 public:
  LoggingImport(ODataGroup* folder, std::vector<std::string>& log, bool killAfterFirst = false)
      : CBatchCreateDataObjectThread(folder, kResolutionNTSC), mLog(log), mKill(killAfterFirst) {}

 protected:
  CreateDataEdit::DataRef CreateDataObject(const MString& path) override {
    mLog.push_back("create " + path.ToUtf8());
    return CBatchCreateDataObjectThread::CreateDataObject(path);
  }
  void AfterCreate(ODataFile*) override {
    mLog.push_back(std::string("after controllable=") + (IsControllable() ? "1" : "0"));
    if (mKill) Kill();
  }

 private:
  std::vector<std::string>& mLog;
  bool mKill;
};

// The data module's encoder starts, logged with whether a task of the
// kind is registered right after the start.
class LoggingEncoder : public IBatchImportEncoder {
 public:
  explicit LoggingEncoder(std::vector<std::string>& log) : mLog(log) { ShellServices().importEncoder = this; }
  void EncodeSubPicture(OSubPic* subPic) override {
    GetDataImportEncoder().EncodeSubPicture(subPic);
    mLog.push_back("sub-picture " + dmNameOrEmpty(subPic).ToUtf8() + Running(kEncodeSubPicThreadType));
  }
  void EncodeStill(OStill* still) override {
    GetDataImportEncoder().EncodeStill(still);
    mLog.push_back("still " + dmNameOrEmpty(still).ToUtf8() + Running(kEncodeStillThreadType));
  }

 private:
  static std::string Running(int32_t type) {
    return CThreadAction::GetThreadAction()->IsThreadTypeRunning(type) > 0 ? " started" : " not started";
  }
  StServices mServices;
  std::vector<std::string>& mLog;
};

// The still encoder stood in: counts its calls.
std::atomic<int> gImportStillRuns{0};
int32_t CountImportStill(const SStillEncodeArguments&) {
  ++gImportStillRuns;
  return kStillEncodeOk;
}

class BatchImport : public BatchImportFixture {
 protected:
  void SetUp() override {
    BatchImportFixture::SetUp();
    gImportStillRuns = 0;
    mStillBefore = CEncodeStillThread::SetStillEncoder(&CountImportStill);
  }
  void TearDown() override {
    CEncodeStillThread::SetStillEncoder(mStillBefore);
    MFileSpecWin::SetReadOnlyVolumeQuery(nullptr);
    BatchImportFixture::TearDown();
  }
  CEncodeStillThread::StillEncoderCall mStillBefore = nullptr;
};

// Paths under the folder "ro" are on a read-only drive.
bool ReadOnlyUnderRo(const char16_t* path) {
  return MString(path).ToUtf8().find("/ro/") != std::string::npos;
}

TEST_F(BatchImport, WithoutAFolderTheTaskIsRefused) {
  auto* task = new CBatchCreateDataObjectThread(nullptr, kResolutionNTSC);
  task->AddFile(MString(u"/nowhere.m2v"));
  EXPECT_FALSE(RunImport(task));
  EXPECT_TRUE(messages.Lines().empty());
}

// Nothing to count: no summary; the change made before is committed all
// the same (the project file is written).
TEST_F(BatchImport, AnEmptyListCommitsWithoutASummary) {
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  const std::string before = filetest::ReadAll(MString(path.c_str()).ToUtf8());
  root->CreateSubFolder(MString(u"Made before"));
  auto* task = new CBatchCreateDataObjectThread(root, kResolutionNTSC);
  task->AddFile(MString());
  ASSERT_TRUE(RunImport(task));
  EXPECT_TRUE(messages.Lines().empty());
  EXPECT_NE(filetest::ReadAll(MString(path.c_str()).ToUtf8()), before) << "the import committed the change";
}

// Three files: one on a read-only drive (counted neither way), one the
// factory refuses, one accepted; progress names each file in turn.
TEST_F(BatchImport, AReadOnlyFileAndARefusedFileAmongThree) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const std::string video = cdemedia::NtscMpeg2(12, "mpeg2video", ".m2v");
  std::filesystem::create_directories(folder.Path("ro"));
  const std::string locked = Copy(video, "ro/Locked.m2v");
  const std::string good = Copy(video, "Clip.m2v");
  const std::string notes = folder.Path("notes.txt");
  filetest::WriteAll(notes, "no media\n");
  MFileSpecWin::SetReadOnlyVolumeQuery(&ReadOnlyUnderRo);

  struct StatusLog : LListener {
    bool ListenToMessage(int32_t, void* parameter) override {
      const auto* info = static_cast<const SThreadStatusInfo*>(parameter);
      std::lock_guard lock(mutex);
      if (info && !info->status.IsEmpty())
        lines.push_back(std::to_string(info->position) + "/" + std::to_string(info->range) + " " +
                        info->status.ToUtf8());
      return true;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
  } status;
  CThreadStatus::GetThreadStatus()->AddListener(&status);

  auto* task = new CBatchCreateDataObjectThread(root, kResolutionNTSC);
  for (const std::string& file : {locked, notes, good}) task->AddFile(MString::FromUtf8(file));
  ASSERT_TRUE(RunImport(task));
  status.LeaveAllBroadcasters();

  EXPECT_EQ(messages.Starting({"E:" + locked, "I:"}),
            std::vector<std::string>(
                {"E:" + locked +
                     " is on a read-only drive. This is not supported. please copy it to a writable disk.",
                 "I:Accepted " + good, "I:1 file(s) accepted, 1 file(s) rejected"}));
  EXPECT_EQ(messages.Starting({"misplaced E:", "misplaced I:"}), std::vector<std::string>())
      << "the import's texts go to the default page";
  EXPECT_EQ(Names(root), std::vector<std::string>({"Clip"}));
  EXPECT_EQ(status.lines, std::vector<std::string>({"0/3 Importing " + locked, "1/3 Importing " + notes,
                                                    "2/3 Importing " + good}));
}

// One prompt for the whole task: the first image's "Apply to All" answer
// serves the others, on the user-interface thread; each new still starts
// a still encoding task of its own.
TEST_F(BatchImport, ApplyToAllAsksOnceAndEachStillStartsATask) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const std::string picture = cdemedia::Picture("720x480", "BMP", ".bmp");
  std::vector<std::string> log;
  LoggingEncoder encoder(log);
  auto* task = new CBatchCreateDataObjectThread(root, kResolutionNTSC);
  for (const char* name : {"One.bmp", "Two.bmp", "Three.bmp"})
    task->AddFile(MString::FromUtf8(Copy(picture, name)));
  script.Push({true, MString(u"Still Image"), true, true});
  ASSERT_TRUE(RunImport(task));

  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.offThread, 0);
  EXPECT_EQ(log, std::vector<std::string>({"still One started", "still Two started", "still Three started"}));
  EXPECT_EQ(gImportStillRuns.load(), 3);
  ooOrderedList* list = root->GetDataList();
  ASSERT_EQ(list->GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    auto* still = dynamic_cast<OStill*>(list->GetObjectAt(i));
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->IsEncoded());
  }
  EXPECT_EQ(messages.Starting({"I:3 file"}),
            std::vector<std::string>({"I:3 file(s) accepted, 0 file(s) rejected"}));
}

// A sub-picture's script is written and its encoding task started before
// the next file is taken; the script places the picture (a sub-picture
// pointed at its file before it was filed once had empty picture lines).
TEST_F(BatchImport, EachSubPictureIsEncodingBeforeTheNextFile) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const std::string picture = cdemedia::Picture("720x60", "BMP", ".bmp");
  std::vector<std::string> log;
  LoggingEncoder encoder(log);
  const std::string first = Copy(picture, "First.bmp"), second = Copy(picture, "Second.bmp");
  auto* task = new LoggingImport(root, log);
  task->AddFile(MString::FromUtf8(first));
  task->AddFile(MString::FromUtf8(second));
  script.Push({true, MString(u"Sub-picture without Forced Start"), true, true});
  ASSERT_TRUE(RunImport(task));
  EXPECT_EQ(log, std::vector<std::string>({"create " + first, "sub-picture First started",
                                           "after controllable=1", "create " + second,
                                           "sub-picture Second started", "after controllable=1"}));
  EXPECT_EQ(messages.Starting({"E:"}), std::vector<std::string>()) << "the encoder took both scripts";
  EXPECT_EQ(Names(root), std::vector<std::string>({"First", "Second"}));
  ooOrderedList* list = root->GetDataList();
  for (int32_t i = 0; i < list->GetCount(); ++i)
    EXPECT_TRUE(list->GetObjectAt(i)->IsInstanceOf(kOSubPicClassId));
}

// A one-file import is not controllable and runs to its end; a kill
// after the first of two files stops the loop there, the summary is
// still written.
TEST_F(BatchImport, OnlyAListOfSeveralFilesCanBeStopped) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const std::string video = cdemedia::NtscMpeg2(12, "mpeg2video", ".m2v");
  const struct {
    std::vector<std::string> names;
    std::vector<std::string> log;
    std::string summary;
  } rows[] = {
      {{"Alone.m2v"},
       {"create Alone.m2v", "after controllable=0"},
       "I:1 file(s) accepted, 0 file(s) rejected"},
      {{"First.m2v", "Second.m2v"},
       {"create First.m2v", "after controllable=1"},
       "I:1 file(s) accepted, 0 file(s) rejected"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.names.front());
    std::vector<std::string> log;
    auto* task = new LoggingImport(root, log, true);
    for (const std::string& name : row.names) task->AddFile(MString::FromUtf8(Copy(video, name)));
    ASSERT_TRUE(RunImport(task));
    for (std::string& line : log)
      if (line.rfind("create ", 0) == 0) line = "create " + line.substr(line.rfind('/') + 1);
    EXPECT_EQ(log, row.log);
    EXPECT_EQ(messages.Starting({"I:1 file"}).back(), row.summary);
  }
}

}  // namespace
