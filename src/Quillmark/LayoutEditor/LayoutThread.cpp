// The disc build thread: the steps in order, their ends, pause and continue.
#include "LayoutThread.h"

#include "BuildStepThreads.h"
#include "GenFilesParams.h"
#include "MessageIds.h"
#include "PremasterArgs.h"
#include "SectoristParams.h"
#include "StepLibraries.h"

namespace {

// Runs up to three build steps one after another, each on its own task thread: generator, layout,
// premastering. The records still held say what is left to do; RunSelf starts the step for the
// first of them and sleeps, and ListenToMessage frees a finished step's record and wakes it. A
// failed step also drops the records after it, which ends the loop. mMutex guards the records,
// tasks, status and change count shared by these threads.
constexpr int32_t kBuildTaskType = 42;

}  // namespace

CLayoutThread::CLayoutThread(const SLayoutSettings& settings, GenFilesParams* generator,
                             SectoristParams* layout, MMorphaneArg* converter, MOlvaneArg* premaster)
    : CQuillmarkThread(false),
      mSettings(settings),
      mGenerator(generator),
      mLayout(layout),
      mConverter(converter),
      mPremaster(premaster) {
  CStepLibraries::SetLayoutLoader(nullptr);
  CStepLibraries::SetConverterLoader(nullptr);
  CStepLibraries::SetPremasterLoader(nullptr);
  mThreadType = kBuildTaskType;
  mWorker = true;
  mControllable = true;
  mHasProgress = true;
  mVisible = false;
  SetDescription(u"Layout");
}

CLayoutThread::~CLayoutThread() {
  LeaveAllBroadcasters();
  {
    std::lock_guard lock(mMutex);
    mClosing = true;
    ++mChanges;
  }
  mChanged.notify_all();
  // A loader that was never made is null, and deleting null does nothing, so skipped steps need no
  // test.
  delete CStepLibraries::GetLayoutLoader();
  CStepLibraries::SetLayoutLoader(nullptr);
  delete CStepLibraries::GetPremasterLoader();
  CStepLibraries::SetPremasterLoader(nullptr);
  delete CStepLibraries::GetConverterLoader();
  CStepLibraries::SetConverterLoader(nullptr);
  std::lock_guard lock(mMutex);
  DiscardGenerator();
  DiscardLayout();
  DiscardPremaster();
}

// Called with mMutex held. The listener is added before Execute so that even a very short step
// cannot finish unheard.
void CLayoutThread::StartStep(StepTask& step, CBuildStepThread* task) {
  step.task = task;
  task->AddListener(this);
  task->Execute();
}

bool CLayoutThread::PrePlay() {
  std::lock_guard lock(mMutex);
  // With the start deferred, RunSelf finds the generator task empty and starts it itself.
  if (mGenerator && !mSettings.deferGeneratorStart)
    StartStep(mGeneratorTask, new CGenfilesThread(mGenerator.get()));
  return true;
}

bool CLayoutThread::HasWork() const { return mGenerator || mLayout || mPremaster; }

void CLayoutThread::RunSelf() {
  std::unique_lock lock(mMutex);
  while (HasWork() && !mClosing) {
    ++mWakes;
    // Noted before a step starts, so a change that comes while the lock is released below still
    // ends the wait at once.
    const uint64_t seen = mChanges;
    if (mGenerator) {
      if (mGeneratorTask.IsEmpty()) StartStep(mGeneratorTask, new CGenfilesThread(mGenerator.get()));
    } else if (mLayout) {
      if (mLayoutTask.IsEmpty()) {
        // Released while the list is written, so that pausing and status queries are not held up
        // by it.
        lock.unlock();
        const int listed = WritePreLayoutList();
        lock.lock();
        if (listed < 0) {
          // The build made no image: it must not end as a success.
          mLastStatus = listed;
          return;
        }
        if (!CStepLibraries::GetLayoutLoader()) CStepLibraries::SetLayoutLoader(new CLibrarySectorist);
        if (!CStepLibraries::GetConverterLoader()) CStepLibraries::SetConverterLoader(new CLibraryMorphane);
        StartStep(mLayoutTask, new CSectoristThread(mLayout.get(), mConverter.get()));
      }
    } else if (mPremaster && mPremasterTask.IsEmpty()) {
      if (!CStepLibraries::GetPremasterLoader()) CStepLibraries::SetPremasterLoader(new CLibraryPremaster);
      StartStep(mPremasterTask, new CPremasterThread(mPremaster.get()));
    }
    // Comparing counts, not just waiting for a signal, covers both spurious wakes and a step that
    // ended before the wait began.
    mChanged.wait(lock, [&] { return mChanges != seen; });
    // The build's own pause holds here, outside the lock.
    lock.unlock();
    // Holding the lock through a pause would block ListenToMessage when a step ends meanwhile.
    CheckPause();
    lock.lock();
  }
}

bool CLayoutThread::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageTaskCleanedUp) return false;
  auto* finished = static_cast<CQuillmarkThread*>(parameter);
  {
    std::lock_guard lock(mMutex);
    if (mGeneratorTask.IsLive() && finished == mGeneratorTask.task) {
      mLastStatus = mGeneratorTask.task->GetResult();
      // For example, a generator result of 5 drops all three records, so HasWork turns false and 5
      // stays as the last status.
      if (mLastStatus != 0) {
        DiscardLayout();
        DiscardPremaster();
      }
      DiscardGenerator();
    } else if (mLayoutTask.IsLive() && finished == mLayoutTask.task) {
      mLastStatus = mLayoutTask.task->GetResult();
      if (mLastStatus != 0) DiscardPremaster();
      DiscardLayout();
    } else if (mPremasterTask.IsLive() && finished == mPremasterTask.task) {
      mLastStatus = mPremasterTask.task->GetResult();
      DiscardPremaster();
    }
    // Counted even if the task matches no step; RunSelf then merely goes round once more.
    ++mChanges;
  }
  mChanged.notify_all();
  return true;
}

// The step works on a plain pointer to this record, so it is freed only once the step has finished
// or the build is destroyed.
void CLayoutThread::DiscardGenerator() {
  if (!mGenerator) return;
  mGeneratorTask.finished = true;
  mGenerator.reset();
}

// The converter record goes with the layout record.
void CLayoutThread::DiscardLayout() {
  if (mLayout) mLayoutTask.finished = true;
  mLayout.reset();
  mConverter.reset();
}

// The device description of a build's record is freed with it.
void CLayoutThread::DiscardPremaster() {
  if (!mPremaster) return;
  mPremasterTask.finished = true;
  mPremaster.reset();
}

// Holds the running step first and then the build itself; Continue releases them in the opposite
// order.
void CLayoutThread::Pause() {
  if (!IsControllable() || !IsStarted() || IsPaused()) return;
  {
    std::lock_guard lock(mMutex);
    for (StepTask* step : {&mGeneratorTask, &mLayoutTask, &mPremasterTask})
      if (step->IsLive()) step->task->Pause();
  }
  CQuillmarkThread::Pause();
}

void CLayoutThread::Continue() {
  if (!IsControllable() || !IsStarted() || !IsPaused()) return;
  CQuillmarkThread::Continue();
  std::lock_guard lock(mMutex);
  for (StepTask* step : {&mGeneratorTask, &mLayoutTask, &mPremasterTask})
    if (step->IsLive()) step->task->Continue();
}

int32_t CLayoutThread::GetLastStepStatus() const {
  std::lock_guard lock(mMutex);
  return mLastStatus;
}

int32_t CLayoutThread::GetWakeCount() const {
  std::lock_guard lock(mMutex);
  return mWakes;
}
