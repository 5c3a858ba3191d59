// The layout page bound to a project: listening to its disc and layout
// information, their member notifications, the module refresh, and the
// build the page holds (restored on a rebinding, waited for when the page
// goes).
#include "LayoutEditPage.h"

#include <condition_variable>
#include <mutex>

#include "Clock.h"
#include "DualLayerSizes.h"
#include "LayoutPageControls.h"
#include "LayoutThread.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "OVideoMgr.h"
#include "ThreadAction.h"

namespace {

// How the page waits for a held build to end when it goes.
constexpr int32_t kBuildEndWaitStep = 20;  // ms
// Ten steps of 20 ms make 200 ms, the longest that the page waits for a build that does not end.
constexpr int32_t kBuildEndWaits = 10;

ILayoutTickMemory* gTickMemory = nullptr;

// The check boxes whose ticks are kept, in the order they are recalled:
// the steps before their options.
constexpr int32_t kRememberedTicks[] = {kLayoutCreateDvdVideo, kLayoutCreateDiscImage, kLayoutDeleteDvdRoot,
                                        kLayoutDeleteMux, kLayoutVolumeAnchorOnly};

}  // namespace

ILayoutTickMemory::~ILayoutTickMemory() = default;

void CLayoutEditPage::SetTickMemory(ILayoutTickMemory* memory) { gTickMemory = memory; }

// Ids outside the remembered list are ignored, so a caller may pass the id of a check box that is
// not kept.
void CLayoutEditPage::RememberTick(int32_t id, int32_t ticked) {
  if (!gTickMemory) return;
  for (const int32_t kept : kRememberedTicks)
    if (kept == id) gTickMemory->Remember(id, ticked);
}

void CLayoutEditPage::RecallTicks() {
  if (!gTickMemory) return;
  // The control's state is read afresh on each pass because the click replayed for a step can
  // enable the options after it in the list. With the options first, they would still be disabled
  // and their ticks would be skipped.
  for (const int32_t id : kRememberedTicks) {
    const int32_t ticked = gTickMemory->Recall(id);
    const SControlState& control = mControls.At(id);
    if (ticked < 0 || !control.enabled || !control.visible || control.check == ticked) continue;
    OnClicked(id, ticked != 0);
  }
}

// Asks by task type, not by thread, so the answer is also true for a disc build that this page
// does not hold.
bool CLayoutEditPage::IsDiscBuildRunning() {
  return CThreadAction::GetThreadAction()->IsThreadTypeRunning(kLayoutBuildTaskType) != 0;
}

ILayoutPageHost::~ILayoutPageHost() = default;

CLayoutEditPage::~CLayoutEditPage() {
  *mAlive = false;
  // Leaves the broadcasters while the references still hold the project's objects, so that no
  // notification reaches a page that is half taken down. The build is waited for last, when the
  // timer can no longer tick.
  LeaveAllBroadcasters();
  mLayoutInfo = nullptr;
  SetProject(nullptr);
  StopWatchTimer();
  if (mBuildThread) WaitForBuildEnd();
}

OLayoutInfo* CLayoutEditPage::GetLayoutInfo() const { return mLayoutInfo.Get(); }

// While an event of the window is handled mInEvent is not zero and nothing is sent, since the
// window shows the controls itself afterwards.
void CLayoutEditPage::TellHost() {
  if (mHost && mInEvent == 0) mHost->ControlsChanged();
}

// Must run before the two references are emptied or rebound: it finds the old objects through
// them, and would otherwise leave the page registered with the old project.
void CLayoutEditPage::StopListening() {
  if (ODiscInfo* disc = GetDiscInfo()) disc->RemoveListener(this);
  if (OLayoutInfo* layout = GetLayoutInfo()) layout->RemoveListener(this);
}

void CLayoutEditPage::SetDatabase(CZuzDatabaseBase* database, bool force) {
  if (database == mDatabase && !force) return;
  StopListening();
  mLayoutInfo = nullptr;
  SetProject(database);
  if (!database) return;
  if (ODiscInfo* disc = GetDiscInfo()) disc->AddResponder(this);
  ApplyDiscType();

  mLayoutInfo = OLayoutInfo::GetLayoutInfoOf(database);
  if (OLayoutInfo* layout = GetLayoutInfo()) {
    layout->AddResponder(this);
    settings.targetDirectory = layout->GetTargetDirectory();
    settings.dvdRootDirectory = layout->GetDVDRootDirectory();
    settings.muxDirectory = layout->GetMultiplexerDirectory();
    settings.pcDirectory = layout->GetPCDirectory();
    mControls.SetText(kLayoutTargetPath, settings.targetDirectory);
    mControls.SetText(kLayoutDvdRootPath, settings.dvdRootDirectory);
    mControls.SetText(kLayoutMuxPath, settings.muxDirectory);
    mControls.SetText(kLayoutPcFilesPath, settings.pcDirectory);
  }

  // These steps need the directories taken above: the size and the disc information file are
  // looked up from them. The page rule follows because it goes by the format kind, which the
  // loaded file may have changed.
  ShowPcFilesSize(nullptr);
  LoadTargetDiscInfo();
  ApplyPageRule();
  // Comes after the page rule, since RecallTicks skips boxes that are disabled. During a build the
  // ticks stay alone, as they have to show what that build does.
  if (!IsDiscBuildRunning()) RecallTicks();

  if (IsDiscBuildRunning()) {
    // Set for a build held elsewhere too; only a build of this page is restored and watched.
    mBuild.running = true;
    if (CLayoutThread* build = mBuildThread.load()) {
      // The build stands still while its snapshot is shown and the timer restarted, and goes on
      // only when both are done.
      build->Pause();
      mControls.Enable(kLayoutStart, false);
      RestoreFromBuild();
      StartWatchTimer();
      build->Continue();
    }
  }
  TellHost();
}

void CLayoutEditPage::RestoreFromBuild() {
  // The caller has checked that a build thread is held; there is no test for null here.
  const SLayoutSettings& snapshot = mBuildThread.load()->GetSettings();
  settings.formatKind = int32_t(snapshot.formatKind);
  // The list's order is not that of the kinds: DVD-Video 0 is row 0, Enhanced DVD 2 is row 1 and
  // DVD-ROM 1 is row 2.
  Select(kLayoutFormatList, settings.formatKind == SLayoutPageSettings::kDvdRom        ? 2
                            : settings.formatKind == SLayoutPageSettings::kEnhancedDvd ? 1
                                                                                       : 0);
  settings.createDvdVideo = int32_t(snapshot.createDvdVideo);
  settings.createDiscImage = int32_t(snapshot.createDiscImage);
  settings.premastering = int32_t(snapshot.premastering);
  mControls.SetCheck(kLayoutCreateDvdVideo, settings.createDvdVideo);
  mControls.SetCheck(kLayoutCreateDiscImage, settings.createDiscImage);
  mControls.SetCheck(kLayoutPremastering, settings.premastering);
  settings.keepDvdRoot = int32_t(snapshot.keepDvdRoot);
  // The box says "Delete When Done" while the setting says keep, so the value is inverted:
  // keepDvdRoot 1 shows an unticked box.
  mControls.SetCheck(kLayoutDeleteDvdRoot, settings.keepDvdRoot ? 0 : 1);
  settings.deviceIndex = int32_t(snapshot.deviceIndex);
  Select(kLayoutTargetDevice, settings.deviceIndex);
  settings.simulatedWrite = int32_t(snapshot.simulatedWrite);
  mControls.SetCheck(kLayoutSimulatedWrite, settings.simulatedWrite);
  settings.dltFormat = int32_t(snapshot.dltFormatIndex);
  Select(kLayoutDltFormat, settings.dltFormat);
  settings.vtsLog = snapshot.vtsLog;
  mControls.SetCheck(kLayoutVtsLog, settings.vtsLog);
  // The rules are given false whatever the ticks are, because a running build's options must not
  // be changed.
  ApplyDvdVideoRule(false);
  ApplyDiscImageRule(false);
  ApplyPremasteringRule(false);
  EnableAll({kLayoutCreateDvdVideo, kLayoutCreateDiscImage, kLayoutPremastering}, false);
}

// The new values are read back from the notifying object's owner, not taken from the message's
// arguments. A handled message refreshes the window and answers true; an unknown one goes to the
// base class.
bool CLayoutEditPage::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  ODiscInfo* disc = GetDiscInfo();
  OLayoutInfo* layout = GetLayoutInfo();
  switch (uint32_t(message)) {
    case kODiscInfoPCDirectoryId:
      if (!disc) return false;
      settings.pcDirectory = disc->GetPCDirectory();
      mControls.SetText(kLayoutPcFilesPath, settings.pcDirectory);
      ShowPcFilesSize(nullptr);
      break;
    case kODiscInfoDiscTypeId:
      // The order matters: the disc type sets the format kind, the page rule goes by that kind,
      // and the Start rule judges the steps as the page rule left them.
      ApplyDiscType();
      ApplyPageRule();
      ApplyStartRule();
      break;
    case kLayoutDVDRootDirectoryId:
      if (!layout) return false;
      settings.dvdRootDirectory = layout->GetDVDRootDirectory();
      mControls.SetText(kLayoutDvdRootPath, settings.dvdRootDirectory);
      break;
    case kLayoutTargetDirectoryId:
      if (!layout) return false;
      settings.targetDirectory = layout->GetTargetDirectory();
      mControls.SetText(kLayoutTargetPath, settings.targetDirectory);
      break;
    case kLayoutMultiplexerDirectoryId:
      if (!layout) return false;
      settings.muxDirectory = layout->GetMultiplexerDirectory();
      mControls.SetText(kLayoutMuxPath, settings.muxDirectory);
      break;
    default:
      return LResponder::Respond(message, notifier, value1, value2);
  }
  TellHost();
  return true;
}

void CLayoutEditPage::RefreshModule() {
  mControls.SetCheck(kLayoutSimulatedWrite, settings.simulatedWrite ? 1 : 0);
  OVideoMgr* manager = mDatabase ? OVideoMgr::GetVideoManagerOf(mDatabase) : nullptr;
  ooObj* scene = manager ? manager->GetDualScene() : nullptr;
  // Without a database or a video manager there is no scene either, and the estimate is still
  // made, for none.
  if (scene)
    EstimateDualLayerSizes(mDatabase, scene, manager->GetDualSceneDomain(), manager->GetDualSceneVideoSpace(),
                           &mBuild.layer0VideoSize, &mBuild.layer1VideoSize);
  else
    EstimateDualLayerSizes(mDatabase, nullptr, 0, nullptr, &mBuild.layer0VideoSize, &mBuild.layer1VideoSize);
}

// ---- the build ---------------------------------------------------------------------------

void CLayoutEditPage::AdoptBuildThread(CLayoutThread* thread) {
  CLayoutThread* held = mBuildThread.load();
  // Adopting the thread already held must do nothing; otherwise it would be deleted and its
  // dangling pointer stored again.
  if (thread == held) return;
  DeleteBuildThread(held);
  mBuildThread = thread;
}

bool CLayoutEditPage::StartWatchTimer() {
  if (!mHost || !mHost->StartTimer(kLayoutWatchTimerId, kLayoutWatchInterval)) return false;
  // The id is kept only once the timer runs, so StopWatchTimer never stops one that was not
  // started.
  mBuild.timerId = kLayoutWatchTimerId;
  return true;
}

void CLayoutEditPage::StopWatchTimer() {
  if (mBuild.timerId != 0 && mHost) mHost->StopTimer(mBuild.timerId);
  mBuild.timerId = 0;
}

void CLayoutEditPage::WaitForBuildEnd() {
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock lock(mutex);
  // The state is tested before each pause and once after the last: eleven tests around ten pauses.
  for (int32_t waits = 0;; ++waits) {
    if (!IsDiscBuildRunning()) {
      DeleteBuildThread(mBuildThread.load());
      break;
    }
    if (waits == kBuildEndWaits) break;
    CClock& clock = CClock::Get();
    // Nothing notifies this condition and its predicate stays false, so it serves as a plain pause
    // on the injectable clock.
    clock.WaitUntil(lock, never, clock.NowMilliseconds() + kBuildEndWaitStep, [] { return false; });
  }
  // Reached both ways: the thread was deleted above, or it still runs and is left to its worker.
  mBuildThread = nullptr;
}
