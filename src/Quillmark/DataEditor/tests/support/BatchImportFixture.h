// What the import tests share: a project whose engine thread is the
// test's thread and serves the posted work from the task dispatcher's
// queue (as the program's event loop does, under the global lock), the
// kind questions answered there from a script, the import's messages with
// their page, the engine-thread check counted, and media files copied
// into the project's folder under the names a test gives.
#pragma once

#include "EncodeRunFixture.h"

#include "BatchCreateDataObjectThread.h"
#include "CreateDataEditMedia.h"
#include "EncodeStillThread.h"
#include "EncodeSubPicThread.h"

#include "AskUser.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"

#include "dmQueueEngine.h"
#include "ooEngineThread.h"
#include "OData.h"
#include "dmListReads.h"
#include "ooList.h"

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A question asked on another thread is answered on the test's thread
// (posted, the asker waiting), as the program's dialogs are.
class BifInterfaceAnswerer : public IAskUserAnswerer {
 public:
  explicit BifInterfaceAnswerer(IAskUserAnswerer& script)
      : mScript(script), mPrevious(CAskUser::SetAnswerer(this)) {}
  ~BifInterfaceAnswerer() override { CAskUser::SetAnswerer(mPrevious); }
  BifInterfaceAnswerer(const BifInterfaceAnswerer&) = delete;
  BifInterfaceAnswerer& operator=(const BifInterfaceAnswerer&) = delete;

  bool Answer(SAskUserQuestion& question) override {
    if (std::this_thread::get_id() == mThread) return AnswerHere(question);
    std::promise<bool> answered;
    std::future<bool> answer = answered.get_future();
    CThreadDispatcher::PostCall([&] { answered.set_value(AnswerHere(question)); });
    return answer.get();
  }
  // The prompts asked, in order (read after the work).
  std::vector<std::string> asked;
  int offThread = 0;

 private:
  bool AnswerHere(SAskUserQuestion& question) {
    asked.push_back(question.text.ToUtf8());
    if (std::this_thread::get_id() != mThread) ++offThread;
    return mScript.Answer(question);
  }

  IAskUserAnswerer& mScript;
  const std::thread::id mThread = std::this_thread::get_id();
  IAskUserAnswerer* mPrevious;
};

inline std::atomic<int> gBifEngineFaults{0};
inline void BifCountEngineFault(const char*) { ++gBifEngineFaults; }

class BatchImportFixture : public EncodeRunFixture {
 protected:
  void SetUp() override {
    EncodeRunFixture::SetUp();
    ZuzSetEngineDispatch(&engine);
    gBifEngineFaults = 0;
    mPreviousFault = ooSetEngineThreadFault(BifCountEngineFault);
  }
  void TearDown() override {
    EXPECT_EQ(gBifEngineFaults.load(), 0) << "a change ran off the engine thread";
    ooSetEngineThreadFault(mPreviousFault);
    ZuzSetEngineDispatch(nullptr);
    EncodeRunFixture::TearDown();
  }
  // Executes the import and serves the queue until it and every encoding
  // task it started ended; false when the import was refused.
  bool RunImport(CBatchCreateDataObjectThread* task) {
    if (!task->Execute()) return false;
    ServeUntilNoTask(kBatchCreateDataObjectThreadType);
    ServeUntilNoTask(kEncodeStillThreadType);
    ServeUntilNoTask(kEncodeSubPicThreadType);
    return true;
  }
  // A copy of a made media file in the project's folder under the name.
  std::string Copy(const std::string& made, const std::string& name) {
    EXPECT_FALSE(made.empty()) << name << " could not be made";
    const std::string path = folder.Path(name);
    filetest::WriteAll(path, filetest::ReadAll(made));
    return path;
  }
  // The folder's items' names, in order.
  static std::vector<std::string> Names(ODataGroup* group) {
    std::vector<std::string> names;
    ooOrderedList* list = group->GetDataList();
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
      names.push_back(dmNameOrEmpty(list->GetObjectAt(i)).ToUtf8());
    return names;
  }
  static bool MediaTools() {
    return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) && qm::test::JudgeProgramPresent(kdmGm);
  }

  dmQueueEngine engine;
  ScriptedAnswerer script;
  BifInterfaceAnswerer answerer{script};
  // The import writes everything to the default page.
  EncodeRunMessages messages{CMessageAction::GetWindowType(kMessageTargetDefault)};

 private:
  ooEngineThreadFault mPreviousFault = nullptr;
};
