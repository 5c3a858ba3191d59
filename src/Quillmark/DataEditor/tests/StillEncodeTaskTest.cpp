// The still encoding task with the encoder stood in by a recorder: the
// codes gathered from the still's attributes, the input kind, the stock
// picture of a place holder, an MPEG still left alone, refusals of
// undefined codes and long paths, a failed or canceled run, and two tasks
// that wait for one another.
#include "EncodeRunFixture.h"

#include "EncodeStillThread.h"

#include "DVDLimits.h"

#include "FileTestSupport.h"

#include "StillEncoder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// The encoder stood in: it records each call and answers as told; a hook
// runs first on the calling thread.
struct StillCalls {
  std::mutex mutex;
  std::vector<SStillEncodeArguments> calls;
  std::atomic<int32_t> answer{kStillEncodeOk};
  std::function<void()> hook;
};
StillCalls gStillCalls;

int32_t RecordStillCall(const SStillEncodeArguments& arguments) {
  if (gStillCalls.hook) gStillCalls.hook();
  std::lock_guard lock(gStillCalls.mutex);
  gStillCalls.calls.push_back(arguments);
  return gStillCalls.answer.load();
}

// A task that a cancel reaches (the task page asks KillSelf).
class CancelableStillThread : public CEncodeStillThread {
 public:
  using CEncodeStillThread::CEncodeStillThread;
  bool KillSelf() override { return true; }
};

class StillEncodeTask : public EncodeRunFixture {
 protected:
  void SetUp() override {
    EncodeRunFixture::SetUp();
    before = CEncodeStillThread::SetStillEncoder(&RecordStillCall);
    gStillCalls.calls.clear();
    gStillCalls.answer = kStillEncodeOk;
    gStillCalls.hook = nullptr;
  }
  void TearDown() override {
    CEncodeStillThread::SetStillEncoder(before);
    gStillCalls.hook = nullptr;
    EncodeRunFixture::TearDown();
  }
  OStill* NewStill(int32_t classId, const char16_t* name, const std::string& file) {
    auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(classId)));
    root->AddData(still);
    EXPECT_TRUE(still->SetName(name, false, true));
    if (!file.empty()) {
      EXPECT_TRUE(still->SetFilePath(MString::FromUtf8(file), false));
    }
    return still;
  }
  // Runs a task for the still at once on the test's thread; false when it
  // was refused.
  static bool RunNow(CEncodeStillThread* task) {
    task->SetWorkerThread(false);
    return task->Execute();
  }
  std::vector<SStillEncodeArguments> Calls() {
    std::lock_guard lock(gStillCalls.mutex);
    return gStillCalls.calls;
  }
  CEncodeStillThread::StillEncoderCall before = nullptr;
};

TEST_F(StillEncodeTask, TheCallCarriesTheStillsCodes) {
  const std::string bmp = Picture("still.bmp", 64, 48);
  const std::string yuv = folder.Path("still.yuv");
  filetest::WriteAll(yuv, std::string(352 * 240 * 3 / 2, '\x80'));
  const struct {
    const char* what;
    int32_t classId;
    resolution_t resolution;
    int32_t aspect, sizeType, encodeType;
    int32_t kind, aspectCode, rate, format, width, height;
  } rows[] = {
      {"NTSC 4:3 full", kOStillClassId, kResolutionNTSC, 0, 0, 0, kStillInputImage, 2, 4, 2, 720, 480},
      {"NTSC 16:9 704", kOStillClassId, kResolutionNTSC, 1, 1, 0, kStillInputImage, 3, 4, 2, 704, 480},
      {"NTSC 2.21 half", kOStillClassId, kResolutionNTSC, 2, 2, 1, kStillInputImage, 4, 4, 2, 352, 480},
      {"NTSC quarter", kOStillClassId, kResolutionNTSC, 0, 3, 1, kStillInputImage, 2, 4, 2, 352, 240},
      {"PAL full", kOStillClassId, kResolutionPAL, 1, 4, 0, kStillInputImage, 3, 3, 1, 720, 576},
      {"PAL 704", kOStillClassId, kResolutionPAL, 0, 5, 0, kStillInputImage, 2, 3, 1, 704, 576},
      {"PAL half", kOStillClassId, kResolutionPAL, 0, 6, 0, kStillInputImage, 2, 3, 1, 352, 576},
      {"PAL quarter", kOStillClassId, kResolutionPAL, 0, 7, 0, kStillInputImage, 2, 3, 1, 352, 288},
      {"YUV", kOYuvStillClassId, kResolutionNTSC, 0, 3, 0, kStillInputYuv, 2, 4, 2, 352, 240},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const bool isYuv = row.classId == kOYuvStillClassId;
    OStill* still =
        NewStill(row.classId, (u"Still" + MString::FromUtf8(std::to_string(n++))).c_str(), isYuv ? yuv : bmp);
    ASSERT_TRUE(still->SetResolution(row.resolution) || still->GetResolution() == row.resolution);
    still->SetAspectRatio(row.aspect, false);
    still->SetSize(row.sizeType, false);
    still->SetEncodeType(row.encodeType, false);
    still->SetBitRate(6000000, false);
    still->SetWidth(333);
    still->SetHeight(222);
    gStillCalls.calls.clear();
    EncodeRunNotifications heard(still);
    ASSERT_TRUE(RunNow(new CEncodeStillThread(still)));
    const std::vector<SStillEncodeArguments> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    const SStillEncodeArguments& call = calls[0];
    EXPECT_EQ(call.input.ToUtf8(), isYuv ? yuv : bmp);
    EXPECT_EQ(call.output, still->GetEncodedStillPath());
    EXPECT_EQ(call.inputKind, row.kind);
    EXPECT_EQ(call.encodeType, row.encodeType);
    EXPECT_EQ(call.aspectCode, row.aspectCode);
    EXPECT_EQ(call.frameRateCode, row.rate);
    EXPECT_EQ(call.videoFormat, row.format);
    EXPECT_EQ(call.codedWidth, row.width);
    EXPECT_EQ(call.codedHeight, row.height);
    EXPECT_EQ(call.pictureWidth, 333);
    EXPECT_EQ(call.pictureHeight, 222);
    EXPECT_EQ(call.bitRate, 6000000.0);
    EXPECT_TRUE(still->IsEncoded());
    EXPECT_EQ(heard.sent, std::vector<int32_t>({kStillEncodeBegin, kStillEncodeEnd}));
  }
  EXPECT_TRUE(page.Lines().empty());
}

TEST_F(StillEncodeTask, APlaceHolderWithoutItsFileEncodesTheStockPicture) {
  for (const resolution_t resolution : {kResolutionNTSC, kResolutionPAL}) {
    SCOPED_TRACE(resolution);
    const bool ntsc = resolution == kResolutionNTSC;
    for (const int32_t classId : {kOStillClassId, kOYuvStillClassId}) {
      OStill* still = NewStill(classId, ntsc ? u"HolderN" : u"HolderP", "");
      still->SetPlaceHolder(true, false);
      ASSERT_TRUE(still->SetFilePath(MString(folder.WidePath("not-there.bmp")), false));
      still->SetResolution(resolution);
      gStillCalls.calls.clear();
      ASSERT_TRUE(RunNow(new CEncodeStillThread(still)));
      const std::vector<SStillEncodeArguments> calls = Calls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].input, GetPlaceHolderPath(ntsc ? kPlaceHolderStillNTSC : kPlaceHolderStillPAL));
      // The stock picture is an image, of the screen's size.
      EXPECT_EQ(calls[0].inputKind, kStillInputImage);
      EXPECT_EQ(calls[0].pictureWidth, 720);
      EXPECT_EQ(calls[0].pictureHeight, ntsc ? 480 : 576);
    }
  }
  // A place holder whose file is there encodes its file.
  const std::string bmp = Picture("real.bmp", 64, 48);
  OStill* still = NewStill(kOStillClassId, u"Real", bmp);
  still->SetPlaceHolder(true, false);
  gStillCalls.calls.clear();
  ASSERT_TRUE(RunNow(new CEncodeStillThread(still)));
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].input.ToUtf8(), bmp);
}

TEST_F(StillEncodeTask, AnMpegStillIsLeftAlone) {
  OStill* still = NewStill(kOMpiStillClassId, u"Mpeg", "");
  EncodeRunNotifications heard(still);
  ASSERT_TRUE(RunNow(new CEncodeStillThread(still)));
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(still->IsEncoded());
  EXPECT_EQ(heard.sent, std::vector<int32_t>({kStillEncodeBegin}));
  EXPECT_TRUE(page.Lines().empty());
}

TEST_F(StillEncodeTask, UndefinedCodesAreRefusedBeforeTheRun) {
  const std::string bmp = Picture("refused.bmp", 64, 48);
  const struct {
    const char* what;
    const char16_t* name;
    int32_t aspect, sizeType;
    const char* fault;
  } rows[] = {
      {"aspect 3", u"Aspect", 3, 0, "The aspect ratio 3 has no code."},
      {"aspect -1", u"Negative", -1, 0, "The aspect ratio -1 has no code."},
      {"size type 8", u"Size", 0, 8, "The size type 8 has no coded size."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OStill* still = NewStill(kOStillClassId, row.name, bmp);
    still->SetAspectRatio(row.aspect, false);
    still->SetSize(row.sizeType, false);
    still->SetEncoded(true);
    page.Clear();
    EncodeRunNotifications heard(still);
    EXPECT_FALSE(RunNow(new CEncodeStillThread(still)));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(heard.sent.empty());
    EXPECT_TRUE(still->IsEncoded());  // a refused task changes nothing
    EXPECT_EQ(page.Lines(), std::vector<std::string>({"E:The still " + MString(row.name).ToUtf8() +
                                                      " cannot be encoded. " + row.fault}));
  }
}

TEST(StillEncodeArguments, PathsOverTheLimitAreRefusedNotCut) {
  const std::string longest(kMaxStillPathLength, 'p');
  const struct {
    const char* what;
    std::string input, output;
    bool made;
  } rows[] = {
      {"both at the limit", longest, longest, true},
      {"input over", longest + "x", "/o.mps", false},
      {"output over", "/i.bmp", longest + "x", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SStillAttributes still;
    still.input = MString::FromUtf8(row.input);
    still.output = MString::FromUtf8(row.output);
    SStillEncodeArguments arguments;
    MString fault;
    EXPECT_EQ(MakeStillEncodeArguments(still, arguments, fault), row.made);
    if (row.made) {
      EXPECT_EQ(arguments.input, still.input);
      EXPECT_EQ(arguments.output, still.output);
    } else {
      const std::string& over = row.input.size() > longest.size() ? row.input : row.output;
      EXPECT_EQ(fault.ToUtf8(), "The path " + over + " is longer than 255 characters.");
    }
  }
}

TEST_F(StillEncodeTask, AFailedOrCanceledRunLeavesTheStillUnencoded) {
  const std::string bmp = Picture("failed.bmp", 64, 48);
  OStill* still = NewStill(kOStillClassId, u"Failing", bmp);
  still->SetEncoded(true);
  gStillCalls.answer = kStillEncodeFailed;
  {
    EncodeRunNotifications heard(still);
    ASSERT_TRUE(RunNow(new CEncodeStillThread(still)));
    EXPECT_FALSE(still->IsEncoded());
    EXPECT_EQ(heard.sent, std::vector<int32_t>({kStillEncodeBegin}));
  }
  EXPECT_EQ(page.Lines(), std::vector<std::string>({"E:Failed to encode still Failing. The picture " + bmp +
                                                    " could not be encoded."}));

  // Canceled after the encoder succeeded.
  page.Clear();
  gStillCalls.answer = kStillEncodeOk;
  still->SetEncoded(true);
  auto* task = new CancelableStillThread(still);
  gStillCalls.hook = [task] { task->Kill(); };
  EncodeRunNotifications heard(still);
  ASSERT_TRUE(RunNow(task));
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_FALSE(still->IsEncoded());
  EXPECT_EQ(heard.sent, std::vector<int32_t>({kStillEncodeBegin}));
  EXPECT_TRUE(page.Lines().empty());
}

TEST_F(StillEncodeTask, TwoTasksRunOneAfterTheOther) {
  const std::string bmp = Picture("queued.bmp", 64, 48);
  OStill* first = NewStill(kOStillClassId, u"First", bmp);
  OStill* second = NewStill(kOStillClassId, u"Second", bmp);
  std::atomic<int> running{0}, most{0};
  qm::test::CTestLatch firstMayEnd(1);
  std::atomic<bool> firstStarted{false};
  gStillCalls.hook = [&] {
    most = std::max(most.load(), ++running);
    if (!firstStarted.exchange(true)) firstMayEnd.WaitOpen();
    --running;
  };
  ASSERT_TRUE((new CEncodeStillThread(first))->Execute());
  ASSERT_TRUE((new CEncodeStillThread(second))->Execute());
  qm::test::PollUntil([&] { return firstStarted.load(); }, "the first encoding");
  // The second waits in the registry while the first runs.
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetRunningCount(), 1);
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetWaitingCount(), 1);
  firstMayEnd.CountDown();
  ServeUntilNoTask(kEncodeStillThreadType);
  const std::vector<SStillEncodeArguments> calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].output, first->GetEncodedStillPath());
  EXPECT_EQ(calls[1].output, second->GetEncodedStillPath());
  EXPECT_EQ(most.load(), 1);
  EXPECT_TRUE(first->IsEncoded());
  EXPECT_TRUE(second->IsEncoded());
}

}  // namespace
