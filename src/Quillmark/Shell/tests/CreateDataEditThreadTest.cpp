// The asset making from an importing task's worker thread: the objects
// are made, set up, pointed at their files and dropped on the engine
// thread (the test's, which serves the posted work), never on the worker
// (the engine-thread check stays silent), and the kind questions reach the
// answerer on the user-interface thread (the test's as well, as in the
// program) while the worker waits for them.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "AskUser.h"
#include "CreateDataEdit.h"
#include "CreateDataEditMedia.h"
#include "FileTestSupport.h"
#include "OAudio.h"
#include "OData.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"
#include "dmEngineThreadTest.h"
#include "ooEngineThread.h"

namespace {

// Answers on the user-interface thread: a question asked elsewhere is
// posted there and the asking thread waits, as the program's answerer
// does with its dialogs.
class CdeInterfaceAnswerer : public IAskUserAnswerer {
 public:
  CdeInterfaceAnswerer(dmEngineQueue& interfaceThread, IAskUserAnswerer& script)
      : mQueue(interfaceThread), mScript(script), mPrevious(CAskUser::SetAnswerer(this)) {}
  ~CdeInterfaceAnswerer() override { CAskUser::SetAnswerer(mPrevious); }
  CdeInterfaceAnswerer(const CdeInterfaceAnswerer&) = delete;
  CdeInterfaceAnswerer& operator=(const CdeInterfaceAnswerer&) = delete;

  bool Answer(SAskUserQuestion& question) override {
    if (std::this_thread::get_id() == mThread) return AnswerHere(question);
    std::promise<bool> answered;
    std::future<bool> answer = answered.get_future();
    mQueue.Post([&] { answered.set_value(AnswerHere(question)); });
    return answer.get();
  }

  // The threads the questions were answered on (read after the work).
  std::vector<std::thread::id> answeredOn;

 private:
  bool AnswerHere(SAskUserQuestion& question) {
    answeredOn.push_back(std::this_thread::get_id());
    return mScript.Answer(question);
  }

  dmEngineQueue& mQueue;
  IAskUserAnswerer& mScript;
  const std::thread::id mThread = std::this_thread::get_id();
  IAskUserAnswerer* mPrevious;
};

std::atomic<int> gCdeEngineFaults{0};
void CdeCountEngineFault(const char*) { ++gCdeEngineFaults; }

class CreateDataEditThreads : public dmEngineThreadTest {
 protected:
  void SetUp() override {
    dmEngineThreadTest::SetUp();
    gCdeEngineFaults = 0;
    mPreviousFault = ooSetEngineThreadFault(CdeCountEngineFault);
  }
  void TearDown() override {
    ooSetEngineThreadFault(mPreviousFault);
    dmEngineThreadTest::TearDown();
  }

  ScriptedAnswerer script;
  CdeInterfaceAnswerer answerer{engine, script};

 private:
  ooEngineThreadFault mPreviousFault = nullptr;
};

TEST_F(CreateDataEditThreads, AWorkerImportsWhileTheEngineThreadMakesTheObjects) {
  QM_REQUIRE_JUDGE(
      qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) && qm::test::JudgeProgramPresent(kdmGm),
      "ffmpeg and gm");
  const std::string picture = cdemedia::Picture("720x480", "BMP", ".bmp");
  const std::string wav = cdemedia::Wav(48000, 2);
  const std::string still = cdemedia::OnePictureMpeg2();
  ASSERT_FALSE(picture.empty() || wav.empty() || still.empty());
  std::vector<std::string> files;
  for (const char* name : {"a.bmp", "b.bmp"}) {
    files.push_back(folder.Path(name));
    filetest::WriteAll(files.back(), filetest::ReadAll(picture));
  }
  files.push_back(folder.Path("Song.wav"));
  filetest::WriteAll(files.back(), filetest::ReadAll(wav));
  files.push_back(still);
  files.push_back(folder.Path("notes.txt"));
  filetest::WriteAll(files.back(), "no media\n");

  script.Push({true, MString(u"Sub-picture with Forced Start"), true, true});
  script.Answer(u"AC-3 Audio");
  std::promise<std::vector<CreateDataEdit::DataRef>> done;
  std::future<std::vector<CreateDataEdit::DataRef>> ready = done.get_future();
  std::thread worker([&] {
    SCreateKindPrompts prompts;
    std::vector<CreateDataEdit::DataRef> made;
    for (const std::string& file : files) {
      CreateDataEdit edit;
      CreateDataEdit::DataRef out;
      edit.CreateFromPath(out, MString::FromUtf8(file), kResolutionNTSC, &prompts);
      made.push_back(out);
    }
    done.set_value(std::move(made));
    engine.Wake();
  });
  engine.PumpUntilReady(ready);
  worker.join();
  const std::vector<CreateDataEdit::DataRef> made = ready.get();

  const uint32_t expected[] = {kOSubPicClassId, kOSubPicClassId, kOAC3AudioClassId, kOMpiStillClassId, 0};
  ASSERT_EQ(made.size(), std::size(expected));
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(made[i] ? made[i]->GetClassID() : 0u, expected[i]) << files[i];
  EXPECT_EQ(made[2]->ODataFile::GetFilePath().ToUtf8(), folder.Path("Song.ac3"));
  EXPECT_EQ(gCdeEngineFaults.load(), 0) << "every change ran on the engine thread";
  EXPECT_GT(engine.posted.load(), 0);
  ASSERT_EQ(answerer.answeredOn.size(), 2u) << "one image question for both images, one AC-3 question";
  for (const std::thread::id& thread : answerer.answeredOn) EXPECT_EQ(thread, std::this_thread::get_id());
}

}  // namespace
