// Sub-picture encoding runs: the immediate run with the encoder's status
// forced (its text, Is Encoded, the notifications and the answer), a
// refused script, no sub-picture, and the task with the real encoder
// library and with none.
#include "EncodeRunFixture.h"

#include "EncodeSubPicThread.h"
#include "SubPicEncode.h"

#include "FileSpec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs sub-picture encoding from start to finish and checks the answer, the Is Encoded flag, the
// notifications and the page's lines together. For the immediate run, ForcedEncoderScope swaps the
// encoder entry for a function that returns a chosen status and counts its calls. The task tests
// swap the encoder library instead, or keep the real one, and must serve the task to its end
// before they check anything. Both replacements are global, so each test puts back what it found.
std::atomic<int> gForcedStatus{0};
std::atomic<int> gForcedCalls{0};
// The entry is a plain function pointer and can carry no state, so the status to return and the
// count of calls live in the two globals above.
int ForcedEncoder(MStringList*) {
  ++gForcedCalls;
  return gForcedStatus.load();
}

// The forced entry for a scope.
class ForcedEncoderScope {
 public:
  // Resets the count as well, so the calls seen within a scope are its own.
  explicit ForcedEncoderScope(int status) {
    gForcedStatus = status;
    gForcedCalls = 0;
    mBefore = CSubPicEncode::SetEncoderEntry(&ForcedEncoder);
  }
  ~ForcedEncoderScope() { CSubPicEncode::SetEncoderEntry(mBefore); }

 private:
  // The entry found at construction, put back by the destructor even when an assertion leaves the
  // test early.
  CSubPicEncode::EncoderEntry mBefore = nullptr;
};

class SubPicEncodeRuns : public EncodeRunFixture {
 protected:
  // A sub-picture of the resolution on a small picture of the rule's
  // background colour.
  OSubPic* Made(const char16_t* name) {
    const std::string picture = Picture(MString(name).ToUtf8() + ".bmp", 720, 60);
    return SubPicture(name, kResolutionNTSC, picture);
  }
  // The page marks information with I: and errors with E:, and this line opens each run that gets
  // a sub-picture.
  static std::string Inform(OSubPic* s) {
    return "I:Encoding subpicture " + s->ODataFile::GetFilePath().ToUtf8();
  }
};

// Status 0 alone counts as success. 9 and -1 have no text, yet they still clear the flag and
// notify a failure, only without an error line.
TEST_F(SubPicEncodeRuns, TheEncodersStatusDecidesTheOutcome) {
  const struct {
    int status;
    const char* text;  // null: none
  } rows[] = {
      {0, nullptr},
      {1, "Can't open list file.[Subpicture Encoder]"},
      {2, "Can't open image file.[Subpicture Encoder]"},
      {3, "Can't open output file.[Subpicture Encoder]"},
      {4, "Can't encode. The disk is full.[Subpicture Encoder]"},
      {5, "Can't encode. The bits compressed for one line is more than 1440.[Subpicture Encoder]"},
      {6, "Can't encode. The SPU is more than 53220 bytes.[Subpicture Encoder]"},
      {7, "Can't encode. The DCSQT size should be less than TotalSize/2.[Subpicture Encoder]"},
      {9, nullptr},
      {-1, nullptr},
  };
  OSubPic* s = Made(u"Forced");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.status);
    const char16_t* text = CSubPicEncode::GetResultText(row.status);
    // A missing text becomes a marker on both sides, because a std::string must not be built from
    // a null pointer.
    EXPECT_EQ(text ? MString(text).ToUtf8() : std::string("(none)"), row.text ? row.text : "(none)");
    ForcedEncoderScope forced(row.status);
    page.Clear();
    s->SetEncoded(row.status != 0);  // the outcome must change the flag
    EncodeRunNotifications heard(s);
    CSubPicEncode encode;
    // Encode answers 0 whatever the encoder's status: the answer says that the encoder was run,
    // while the flag and the notifications tell how it ended.
    EXPECT_EQ(encode.Encode(s, nullptr), 0);
    EXPECT_EQ(gForcedCalls.load(), 1);
    EXPECT_EQ(s->IsEncoded(), row.status == 0);
    EXPECT_EQ(heard.sent, std::vector<int32_t>({kSubPicEncodeBegin,
                                                row.status == 0 ? kSubPicEncodeEnd : kSubPicEncodeFailed}));
    std::vector<std::string> expected = {Inform(s)};
    if (row.text) expected.push_back(std::string("E:") + row.text);
    EXPECT_EQ(page.Lines(), expected);
  }
}

TEST_F(SubPicEncodeRuns, ARefusedScriptRunsNoEncoder) {
  ForcedEncoderScope forced(0);
  const std::string missing = folder.Path("missing.bmp");
  OSubPic* s = SubPicture(u"Missing", kResolutionNTSC, missing);
  // Set beforehand so that the check below can tell a flag left alone from one that was cleared.
  s->SetEncoded(true);
  {
    // Lives in its own block, so this listener is gone before the task run below gets a fresh one.
    EncodeRunNotifications heard(s);
    CSubPicEncode encode;
    EXPECT_EQ(encode.Encode(s, nullptr), -1);
    EXPECT_EQ(heard.sent, std::vector<int32_t>({kSubPicEncodeBegin, kSubPicEncodeFailed}));
  }
  // The refusal, then which sub-picture it was.
  const std::vector<std::string> refused = {Inform(s), "E:Can't open image file(" + missing + ")",
                                            "E:Failed to encode subpicture missing."};
  EXPECT_EQ(page.Lines(), refused);
  EXPECT_EQ(gForcedCalls.load(), 0);
  // The immediate run clears nothing when the script is refused.
  EXPECT_TRUE(s->IsEncoded());

  // In a task: refused before any task is made, nothing notified.
  page.Clear();
  EncodeRunNotifications heard(s);
  CSubPicEncode encode;
  // The script is written before the task is made, so a missing picture gives -1 and the same page
  // lines as the immediate run, but no begin or failed notification.
  EXPECT_EQ(encode.EncodeInTask(s, nullptr), -1);
  EXPECT_TRUE(heard.sent.empty());
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetThreadCount(), 0);
  EXPECT_EQ(page.Lines(), refused);
}

// The two ways to start differ here: the immediate run answers -1 and the task run 0, though
// neither does or reports anything.
TEST_F(SubPicEncodeRuns, WithoutASubPictureNothingHappens) {
  ForcedEncoderScope forced(0);
  CSubPicEncode encode;
  EXPECT_EQ(encode.Encode(nullptr, nullptr), -1);
  EXPECT_EQ(encode.EncodeInTask(nullptr, nullptr), 0);
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetThreadCount(), 0);
  EXPECT_EQ(gForcedCalls.load(), 0);
  EXPECT_TRUE(page.Lines().empty());
}

TEST_F(SubPicEncodeRuns, ATaskRunsTheEncoderLibraryOnItsOwnThread) {
  OSubPic* s = Made(u"Task");
  const std::string unit = folder.Path("Task.sp");
  EncodeRunNotifications heard(s);
  CSubPicEncode encode;
  ASSERT_EQ(encode.EncodeInTask(s, MString::FromUtf8(unit).c_str()), 0);
  // The task ends on its own thread, so the flag, the notifications and the unit's file can be
  // judged only after this returns.
  ServeUntilNoTask(kEncodeSubPicThreadType);
  EXPECT_TRUE(s->IsEncoded());
  EXPECT_EQ(heard.sent, std::vector<int32_t>({kSubPicEncodeBegin, kSubPicEncodeEnd}));
  EXPECT_EQ(page.Lines(), std::vector<std::string>({Inform(s)}));
  EXPECT_GT(std::filesystem::file_size(unit), 0u);
}

TEST_F(SubPicEncodeRuns, ATaskWithoutTheLibraryReportsItOnceAndEncodesNothing) {
  const std::string absent = folder.Path("lib/libOverlex.so");
  // A local object that the task uses through the pointer set below, so it must outlive the task;
  // the previous library returns only after the task has been served.
  CLibrarySubPicEncoder missing(MString::FromUtf8(absent).c_str());
  CLibrarySubPicEncoder* before = CEncodeSubPicThread::SetLibrary(&missing);
  OSubPic* s = Made(u"NoLibrary");
  const std::string unit = folder.Path("NoLibrary.sp");
  EncodeRunNotifications heard(s);
  CSubPicEncode encode;
  // Still 0, since the task itself was started; the library's absence shows up later, as an error
  // line and a begin notification that no end or failure follows.
  EXPECT_EQ(encode.EncodeInTask(s, MString::FromUtf8(unit).c_str()), 0);
  ServeUntilNoTask(kEncodeSubPicThreadType);
  CEncodeSubPicThread::SetLibrary(before);
  EXPECT_FALSE(s->IsEncoded());
  EXPECT_EQ(heard.sent, std::vector<int32_t>({kSubPicEncodeBegin}));
  EXPECT_EQ(page.Lines(),
            std::vector<std::string>({Inform(s), "E:Subpicture encoder failed. The encoder library " +
                                                     absent + " cannot be loaded."}));
  EXPECT_FALSE(std::filesystem::exists(unit));
}

TEST_F(SubPicEncodeRuns, AFailedTaskKeepsTheFlag) {
  // A task whose encoder fails keeps the flag as it was.
  const std::string absent = folder.Path("none.so");
  CLibrarySubPicEncoder missing(MString::FromUtf8(absent).c_str());
  CLibrarySubPicEncoder* before = CEncodeSubPicThread::SetLibrary(&missing);
  OSubPic* s = Made(u"Kept");
  // An immediate run with a failing encoder would clear this flag; a task whose library cannot be
  // loaded must leave it true.
  s->SetEncoded(true);
  MStringList script;
  // Started directly with an empty script, which is enough because the library fails to load.
  CSubPicEncode::StartEncodeTask(script, s);
  ServeUntilNoTask(kEncodeSubPicThreadType);
  CEncodeSubPicThread::SetLibrary(before);
  EXPECT_TRUE(s->IsEncoded());

  // A task for no sub-picture is refused before it runs.
  EXPECT_FALSE((new CEncodeSubPicThread(script, nullptr))->Execute());
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetThreadCount(), 0);
}

}  // namespace
