/*
 * Carries a drop from the graph to finished navigation objects. StartNavigationObjectCreation
 * finds the action and starts the task, PrePlay lets it run only while an action is held, and
 * AfterTrack hands over a track that the base class's import made. The held action is used and
 * released through dmRunOnEngineThread.
 */
#include "ZephalCreateDataObjectThread.h"

#include "NavigationIconView.h"

#include "OAction.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "dmReach.h"

#include "MessageAction.h"

namespace {

// Runs while the base class is being initialized, before mAction exists, so it takes the plain
// pointer; no action gives no folder.
OTrackGroup* RootTrackFolderOf(OAction* action) {
  return action ? OTrackGroup::GetRoot(action->GetDatabase()) : nullptr;
}

}  // namespace

CZephalCreateDataObjectThread::CZephalCreateDataObjectThread(OAction* action,
                                                             const std::vector<MString>& files,
                                                             resolution_t standard)
    : CTrackCreateDataObjectThread(RootTrackFolderOf(action), standard), mAction(action) {
  SetDescription(u"Creating Navigation Objects...");
  for (const MString& file : files) AddFile(file);
}

CZephalCreateDataObjectThread::~CZephalCreateDataObjectThread() {
  // Without this the member's own destructor would release the action on whichever thread deletes
  // the task.
  if (mAction.Get()) dmRunOnEngineThread([this] { mAction = nullptr; });
}

bool CZephalCreateDataObjectThread::PrePlay() {
  if (!mAction.Get()) return false;
  return CTrackCreateDataObjectThread::PrePlay();
}

void CZephalCreateDataObjectThread::AfterTrack(OTrack* track) {
  bool dropped = false;
  // The lambda writes to a local by reference, which works only because the call waits for the
  // engine thread to finish.
  dmRunOnEngineThread([&] { dropped = mAction->DropObject(track); });
  if (!dropped) CMessageAction::Error(nullptr, u"Failed to create navigation object.", kMessageTargetDefault);
}

void StartNavigationObjectCreation(const SGraphFileDrop& drop) {
  auto* action = dynamic_cast<OAction*>(drop.target.Get());
  // The cast also gives null for an empty target, so such a drop ends here without a message.
  if (!action) return;
  // Auto-deleting: the task deletes itself, also when it is refused.
  auto* task =
      new CZephalCreateDataObjectThread(action, drop.paths, static_cast<resolution_t>(drop.resolution));
  task->Execute();
}
