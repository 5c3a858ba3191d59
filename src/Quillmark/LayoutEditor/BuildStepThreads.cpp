// The generation, layout and premastering tasks of a disc build.
#include "BuildStepThreads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "GenFilesDriver.h"
#include "GenFilesParams.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "TaskCancelQuestion.h"
#include "SectoristParams.h"
#include "StepLibraries.h"

namespace {

constexpr int32_t kGenerationTaskType = 43;
constexpr int32_t kImageTaskType = 44;

// Step messages go to the default page, which the generation step makes
// the "Build" page.
void StepInform(const char16_t* text) { CMessageAction::Inform(nullptr, text, 0); }
void StepError(const char16_t* text) { CMessageAction::Error(nullptr, text, 0); }

// Gives the calling thread the highest priority this user may set: the
// lowest nice value that RLIMIT_NICE allows. Without that allowance the
// thread keeps its normal priority.
void RaiseCallingThreadPriority() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NICE, &limit) != 0) return;
  const rlim_t allowed = std::min<rlim_t>(limit.rlim_cur, 40);
  const int lowestNice = 20 - static_cast<int>(allowed);
  const id_t thread = static_cast<id_t>(::gettid());
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, thread);
  if (errno == 0 && lowestNice < current) ::setpriority(PRIO_PROCESS, thread, lowestNice);
}

}  // namespace

CBuildStepThread::CBuildStepThread(int32_t threadType, const char16_t* description) : CQuillmarkThread(true) {
  mThreadType = threadType;
  mWorker = true;
  mControllable = true;
  SetDescription(description);
}

void CBuildStepThread::ConnectRecord(MArgBase* record) {
  if (!record) return;
  record->SetStopFlagPtr(&mStopRequested);
  record->SetCanKillPtr(&mCanKillFlag);
}

void CBuildStepThread::Cancel() { RequestStop(); }

bool CBuildStepThread::KillSelf() {
  if (!ConfirmTaskCancel(*this)) return false;
  Cancel();
  return true;
}

CGenfilesThread::CGenfilesThread(GenFilesParams* params)
    : CBuildStepThread(kGenerationTaskType, u"Generating DVD files"), mParams(params) {
  ConnectRecord(mParams);
}

void CGenfilesThread::RunSelf() {
  CMessageAction::Clear(kMessageTargetBuild);
  CMessageAction::SetDefault(kMessageTargetBuild);
  StepInform(u" ");
  StepInform(u"Creating DVD Files");
  const int32_t result = mParams ? GenFiles(mParams) : -1;
  mResult.store(result);
  if (result == 0) {
    StepInform(u"DVD Files created");
  } else if (!mParams || !mParams->IsStop()) {
    StepError(u"DVD files could not be created");
  }
}

CSectoristThread::CSectoristThread(SectoristParams* layout, MMorphaneArg* converter)
    : CBuildStepThread(kImageTaskType, u"Creating disc image"), mLayout(layout), mConverter(converter) {
  ConnectRecord(mLayout);
  ConnectRecord(mConverter);
}

void CSectoristThread::RunSelf() {
  // The layout runs at the highest priority the platform allows the user;
  // the thread sets it for itself as it begins (an auto-deleting task may
  // be gone by the time Start returns to its caller).
  RaiseCallingThreadPriority();
  if (RunLayout() && mConverter) RunConverter();
}

bool CSectoristThread::RunLayout() {
  const bool volumeOnly = mLayout && (mLayout->m_flags & SectoristParams::kVolumeOnly) != 0;
  StepInform(u" ");
  StepInform(volumeOnly ? u"Creating Volume and Anchor files." : u"Creating disc image");
  CLibrarySectorist* loader = CStepLibraries::GetLayoutLoader();
  if (!loader) {
    StepError(u"The Sectorist.dll shared library could not be found");
    mResult.store(-1);
    return false;
  }
  const int32_t result = loader->CallEntry(mLayout);
  mResult.store(result);
  if (result == 0) {
    StepInform(volumeOnly ? u"Volume and Anchor files are created." : u"Disc image created");
    return true;
  }
  if (!mLayout || !mLayout->IsStop())
    StepError(volumeOnly ? u"Volume and Anchor files could not be created"
                         : u"Disc image could not be created");
  return false;
}

void CSectoristThread::RunConverter() {
  CLibraryMorphane* loader = CStepLibraries::GetConverterLoader();
  if (!loader) {
    StepError(u"The Morphane shared library could not be found");
    mResult.store(-1);
    return;
  }
  StepInform(u"Creating (2,054) disc image");
  const int32_t result = loader->CallEntry(mConverter);
  mResult.store(result);
  if (result != 0)
    StepError(u"Disc image (2,054) could not be created");
  else
    StepInform(u"Disc image (2,054) created");
}

CPremasterThread::CPremasterThread(MOlvaneArg* params)
    : CBuildStepThread(kImageTaskType, u"Outputting disc image"), mParams(params) {
  ConnectRecord(mParams);
}

void CPremasterThread::RunSelf() {
  const uint32_t mask = mParams ? mParams->GetOperationMask() : 0;
  if (mask & kOutput) {
    StepInform(u" ");
    StepInform((mask & kCompare) ? u"Outputting and comparing disc image" : u"Outputting disc image");
  }
  CLibraryPremaster* loader = CStepLibraries::GetPremasterLoader();
  if (!loader) {
    StepError(u"The Olvane.dll shared library could not be found");
    mResult.store(-1);
    return;
  }
  // No screen-saver switch around the call: a desktop session keeps its own
  // inhibition while a recorder is busy, so the step leaves it alone.
  const int32_t result = loader->CallEntry(mParams);
  mResult.store(result);
  ReportEnd(mask, result);
}

void CPremasterThread::ReportEnd(uint32_t mask, int32_t result) {
  if (result == 0) {
    if (mask & kOutput)
      StepInform((mask & kCompare) ? u"Done outputting and comparing disc image"
                                   : u"Done outputting disc image");
    else if (mask & kCompare)
      StepInform(u"Done comparing disc image");
    return;
  }
  if (mParams && mParams->IsStop()) return;
  // Failures go out as information, as the premastering library has
  // already told its own errors.
  if (mask & kOutput)
    StepInform(u"Disc image could not be output to device");
  else if (mask & kLeadinAndFormat)
    StepInform(u"Could not complete Leadin and Format");
  else if (mask & kCompare)
    StepInform(u"Could not compare disc image");
}
