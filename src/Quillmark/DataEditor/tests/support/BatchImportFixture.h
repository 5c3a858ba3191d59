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

#include "ScopeLocks.h"
#include "ZuzRefCount.h"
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

// The engine thread's work posted to the dispatcher's queue.
class BifEngineOnQueue : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    CThreadDispatcher::PostCall([work = std::move(work)] {
      StGlobalLock global;
      work();
    });
  }
};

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

// Messages of any thread: "E:", "W:" or "I:" and the text; "misplaced "
// first when not on the default page.
class BifMessages : public LListener {
 public:
  BifMessages() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~BifMessages() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    if (!info || !info->text || message < kMessageUserBase || message >= kMessageUserBase + 50) return false;
    const int32_t offset = message - kMessageUserBase;
    const int32_t kind = offset % 10, page = offset / 10 + 1;
    if (kind > kMessageKindInform) return false;
    static const char* const kTags[] = {"E:", "W:", "I:"};
    const bool placed = page == CMessageAction::GetWindowType(kMessageTargetDefault);
    std::lock_guard lock(mMutex);
    mLines.push_back(std::string(placed ? "" : "misplaced ") + kTags[kind] + MString(info->text).ToUtf8());
    return true;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mMutex);
    return mLines;
  }
  void Clear() {
    std::lock_guard lock(mMutex);
    mLines.clear();
  }
  // The lines that begin with one of the prefixes.
  std::vector<std::string> Starting(std::initializer_list<std::string> prefixes) const {
    std::vector<std::string> kept;
    for (const std::string& line : Lines())
      for (const std::string& prefix : prefixes)
        if (line.rfind(prefix, 0) == 0) {
          kept.push_back(line);
          break;
        }
    return kept;
  }

 private:
  mutable std::mutex mMutex;
  std::vector<std::string> mLines;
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

  BifEngineOnQueue engine;
  ScriptedAnswerer script;
  BifInterfaceAnswerer answerer{script};
  BifMessages messages;

 private:
  ooEngineThreadFault mPreviousFault = nullptr;
};
