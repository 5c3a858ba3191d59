// The subtitle encoding task: the streams it stores and skips, its log,
// lists that fail their checks, the commits every 100 records of a stream
// and a cancel in the middle of a stream. Every test also shows that no
// change ran off the engine thread.
#include "SubtitleTaskFixture.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class StfOwner : public ISubTitleImportOwner {
 public:
  void EndImport() override { ++ended; }
  int ended = 0;
};

// A job whose commits are heard: the hook runs before each.
class StfHeardJob : public CSubTitleEncodeJob {
 public:
  StfHeardJob(const std::atomic<bool>* canceled, std::function<void()> hook)
      : CSubTitleEncodeJob(canceled), mHook(std::move(hook)) {}

 protected:
  // The base commit still follows the hook, so whatever the hook counts is already stored but not
  // yet committed.
  void Commit(CZuzDatabaseBase* database) override {
    mHook();
    CSubTitleEncodeJob::Commit(database);
  }

 private:
  std::function<void()> mHook;
};

// Replaces only the job that the task makes, so the checks, the storing and the log stay those of
// the real task. The job gets the address of the task's own cancel flag, and the null owner suits
// tests that do not look at the end of the import.
class StfHeardTask : public CEncodeSubTitleThread {
 public:
  explicit StfHeardTask(std::function<void()> hook)
      : CEncodeSubTitleThread(nullptr, true), mHook(std::move(hook)) {}

 protected:
  std::unique_ptr<CSubTitleEncodeJob> NewJob() override {
    return std::make_unique<StfHeardJob>(&mCanceled, mHook);
  }

 private:
  std::function<void()> mHook;
};

}  // namespace

class SubtitleEncodeTask : public SubtitleTaskFixture {};

// Streams 3 and 4 lie between the two that get lists and stream 1 before them, so a list that went
// to the wrong stream would show up as plays there or as a missing start time.
TEST_F(SubtitleEncodeTask, StreamsTwoAndFiveAreStoredTheOthersLeftAlone) {
  Picture("a.bmp", 600, 100);
  const std::string name = "a.bmp";
  // The numbers are start and end frames at 30 frames a second. The third record runs 195 - 150 =
  // 45 frames, which the display stop at the end of the test relies on.
  const std::string two = List("two.sst", {{30, 60, name}, {90, 120, name}, {150, 195, name}});
  const std::string five = List("five.sst", {{300, 330, name}, {360, 400, name}});
  StfOwner owner;
  auto* task = new CEncodeSubTitleThread(&owner, true);
  for (int n = 1; n <= 4; ++n) Stream(n);
  ODataGroup* folderTwo = SetUpStream(*task, 2, two);
  ODataGroup* folderFive = SetUpStream(*task, 5, five);
  EXPECT_EQ(task->GetHighestStream(), 5);
  EXPECT_EQ(task->GetDescription().ToUtf8(), "Importing Subtitle.");
  EXPECT_TRUE(task->IsVisible());
  // Drops what the set-up may have logged, since the whole log is compared line by line below.
  log.Clear();
  Run(task);

  // The order matters: both lists are checked before the first sub-picture of either is stored.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "I:Checking Subtitle File. Stream ID = 2, File = (" + two + ")",
                             "I:Checking Subtitle File. Stream ID = 5, File = (" + five + ")",
                             "I:Storing Stream ID 2 sub-pictures.",
                             "I:Storing Stream ID 5 sub-pictures.",
                             "I:Finished.",
                         }));
  EXPECT_EQ(owner.ended, 1);
  // Frames 30, 90 and 150 divided by 30 give seconds 1, 3 and 5.
  EXPECT_EQ(PlayTimes(Stream(2)), (std::vector<std::string>{"00:00:01:00", "00:00:03:00", "00:00:05:00"}));
  EXPECT_EQ(PlayTimes(Stream(5)), (std::vector<std::string>{"00:00:10:00", "00:00:12:00"}));
  for (int n : {1, 3, 4}) EXPECT_EQ(Stream(n)->GetPlayCount(), 0) << n;
  EXPECT_EQ(CountIn(folderTwo), 3);
  EXPECT_EQ(CountIn(folderFive), 2);

  // Each sub-picture shows its record: the picture, the settings' areas
  // and a display stop at the record's length.
  auto* last = dynamic_cast<OPlayReference*>(Stream(2)->GetObjectAt(2));
  ASSERT_NE(last, nullptr);
  auto* subPic = dynamic_cast<OSubPic*>(last->GetData());
  ASSERT_NE(subPic, nullptr);
  EXPECT_EQ(subPic->ODataFile::GetFilePath().ToUtf8(), pictures + "/a.bmp");
  EXPECT_EQ(subPic->GetResolution(), kResolutionNTSC);
  ODisplayArea* area = subPic->GetDisplayStart()->GetDisplayArea();
  EXPECT_EQ((std::vector<int>{area->GetLeft(), area->GetTop(), area->GetWidth(), area->GetHeight()}),
            (std::vector<int>{60, 380, 600, 100}));
  OSubPicDcs* stop = subPic->GetDisplayStop();
  ASSERT_NE(stop, nullptr);
  MString at;
  stop->GetStartTimeToVideo().GetTime(at);
  // The stop counts from the sub-picture's own start, not from the start of the stream: 45 frames
  // are one second and 15 frames, although the record ends at frame 195.
  EXPECT_EQ(at.ToUtf8(), "00:00:01:15");
}

// Each row runs a task of its own on a new track, then compares the whole log and the number of
// sub-pictures in each folder. Together the rows show that a failed check ends the run only when
// no other list passed.
TEST_F(SubtitleEncodeTask, ListsThatFailTheirChecks) {
  Picture("a.bmp", 600, 100);
  const std::string good = List("good.sst", {{30, 60, "a.bmp"}, {90, 120, "a.bmp"}});
  const std::string dashes(52, '-');
  const struct {
    const char* what;
    // Stream 1's list (a file name, its records) and whether stream 2 gets
    // the good list.
    std::string first;
    // Empty records mean that the file is written as plain text instead of as a list.
    std::vector<StfRecord> records;
    bool second;
    // Has an effect only together with second, because the folder is taken away right after stream
    // 2 is set up.
    bool missingFolder;
    std::vector<std::string> expected;  // the log; "@1" stands for stream 1's path
    int storedFirst, storedSecond;
  } rows[] = {
      {"not a list beside a good one",
       "plain.txt",
       {},
       true,
       false,
       {"I:This is not a subtitle file. Stream ID = 1, File = (@1)",
        "I:Checking Subtitle File. Stream ID = 2, File = (@2)", "I:Storing Stream ID 2 sub-pictures.",
        "I:Finished."},
       0,
       2},
      {"a failed list is stored when another passed",
       "ends.sst",
       {{30, 30, "a.bmp"}},
       true,
       false,
       // The record's own check and the list's both report the times.
       {"I:Checking Subtitle File. Stream ID = 1, File = (@1)",
        "E:The start time should be smaller than end_time. [00:00:01:00 - 00:00:01:00]",
        "E:The start time should be smaller than end_time. [00:00:01:00 - 00:00:01:00]", "I:" + dashes,
        "I:Checking Subtitle File. Stream ID = 2, File = (@2)", "I:Storing Stream ID 1 sub-pictures.",
        "I:Storing Stream ID 2 sub-pictures.", "I:Finished."},
       1,
       2},
      {"a record over a play already on the stream, alone",
       "over.sst",
       {{200, 250, "a.bmp"}},
       false,
       false,
       {"I:Checking Subtitle File. Stream ID = 1, File = (@1)",
        "E:The timecode is overlapping. [00:00:06:20 - 00:00:08:10]", "I:" + dashes,
        "I:********* Error *********"},
       0,
       0},
      {"a stream without its folder fails the run",
       "first.sst",
       {{30, 60, "a.bmp"}},
       true,
       true,
       {"I:Checking Subtitle File. Stream ID = 1, File = (@1)",
        "I:Checking Subtitle File. Stream ID = 2, File = (@2)", "I:Storing Stream ID 1 sub-pictures.",
        "I:Storing Stream ID 2 sub-pictures.", "I:Failed."},
       1,
       0},
  };
  int round = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ++round;
    // Keeps the files of the rounds apart, as all of them share one folder: the first round writes
    // r1plain.txt.
    const std::string prefix = "r" + std::to_string(round);
    const std::string first =
        row.records.empty() ? folder.Path(prefix + row.first) : List(prefix + row.first, row.records);
    if (row.records.empty()) {
      std::FILE* file = std::fopen(first.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fputs("Just some words.\r\n", file);
      std::fclose(file);
    }
    // Fresh streams and folders each round.
    streams.clear();
    track = Keep(dmAddTrack(tracks, kOTrackClassId, MString::FromUtf8("Track " + prefix).c_str()));
    auto* task = new CEncodeSubTitleThread(nullptr, true);
    ODataGroup* folderOne = SetUpStream(*task, 1, first);
    ODataGroup* folderTwo = nullptr;
    if (row.second) {
      folderTwo = SetUpStream(*task, 2, good);
      // The folder itself still exists and only the task loses it, so the count of 0 at the end of
      // the round can still be read from folderTwo. Stream 1 is stored before the run fails and
      // keeps its record.
      if (row.missingFolder) task->SetDataFolder(2, nullptr);
    }
    // Compares the name in the table, without the round's prefix, so renaming that row's file
    // there also means changing it here.
    if (row.first == "over.sst") {
      // A sub-picture of two seconds already at 00:00:07:00.
      OSubPic* there = Keep(OSubPic::Create(kResolutionNTSC));
      root->AddData(there);
      // The play covers 00:00:07:00 to 00:00:09:00, frames 210 to 270. The record covers frames
      // 200 to 250, so they share frames 210 to 250 although the record starts first.
      ASSERT_TRUE(there->SetDisplayStopTime(CTimecode(0, 0, 2, 0, kFrameType30)));
      ASSERT_NE(Stream(1)->InsertPlay(there, CTimecode(0, 0, 7, 0, kFrameType30), true, true), nullptr);
    }
    log.Clear();
    Run(task);
    std::vector<std::string> expected;
    // The line is taken by value, so filling in the paths leaves the table as it is. Only the
    // first mark of each kind in a line is replaced, which is enough as no expected line holds
    // more than one.
    for (std::string line : row.expected) {
      if (const size_t at = line.find("@1"); at != std::string::npos) line.replace(at, 2, first);
      if (const size_t at = line.find("@2"); at != std::string::npos) line.replace(at, 2, good);
      expected.push_back(line);
    }
    EXPECT_EQ(log.Lines(), expected);
    EXPECT_EQ(CountIn(folderOne), row.storedFirst);
    if (folderTwo) {
      EXPECT_EQ(CountIn(folderTwo), row.storedSecond);
    }
  }
}

// The count is deliberately not a multiple of 100: after the commits at 100 and 200 the last 50
// records need one of their own at the end.
TEST_F(SubtitleEncodeTask, TwoHundredFiftyRecordsCommitAtEveryHundredAndTheEnd) {
  Picture("a.bmp", 600, 100);
  const std::string list = List("many.sst", Spaced(250, "a.bmp"));
  ODataGroup* made = nullptr;
  std::vector<int32_t> storedAtCommit;
  // The hook holds made by reference and reads it at each commit. That lets the task be built
  // before its folder exists, since SetUpStream needs the task to make the folder.
  auto* task = new StfHeardTask([&] { storedAtCommit.push_back(CountIn(made)); });
  made = SetUpStream(*task, 1, list);
  Run(task);
  EXPECT_EQ(storedAtCommit, (std::vector<int32_t>{100, 200, 250}));
  EXPECT_EQ(Stream(1)->GetPlayCount(), 250);
  EXPECT_TRUE(log.Has("I:Finished."));
}

TEST_F(SubtitleEncodeTask, ACancelInStreamTwoKeepsWhatWasStored) {
  Picture("a.bmp", 600, 100);
  const std::string one = List("one.sst", Spaced(3, "a.bmp"));
  const std::string two = List("two.sst", Spaced(150, "a.bmp"));
  ODataGroup* second = nullptr;
  // The hook cannot name task, because a variable declared with auto may not be used in its own
  // initializer. This pointer stands in and must be set before Run.
  CEncodeSubTitleThread* running = nullptr;
  // The cancel comes at stream 2's first commit, as the task page's would.
  auto* task = new StfHeardTask([&] {
    // When stream 1 commits its 3 records, stream 2's folder is still empty, so the count of 100
    // is first met at stream 2's first commit. The hook runs ahead of the base commit, so the
    // cancel is already asked for when those 100 are committed.
    if (second && CountIn(second) == 100) running->Kill();
  });
  running = task;
  ODataGroup* first = SetUpStream(*task, 1, one);
  second = SetUpStream(*task, 2, two);
  log.Clear();
  Run(task);
  EXPECT_EQ(CountIn(first), 3);
  EXPECT_EQ(Stream(1)->GetPlayCount(), 3);
  // The hundred being committed when the cancel came is kept, and the other 50 of the 150 records
  // are never stored.
  EXPECT_EQ(CountIn(second), 100);
  EXPECT_EQ(Stream(2)->GetPlayCount(), 100);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  // A cancel closes the log with its own line and must not be reported as a failure.
  EXPECT_EQ(lines.back(), "I:Canceled");
  EXPECT_FALSE(log.Has("I:Failed."));
}
