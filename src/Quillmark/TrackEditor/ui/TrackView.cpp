// The track editor window: see TrackView.h.
#include "TrackView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

#include "CommandIds.h"
#include "FileQuery.h"
#include "TimeView.h"
#include "TrackCreateDataObjectThread.h"
#include "TimeWrapper.h"
#include "TrackViewRules.h"

#include "ODefaultInfoDE.h"
#include "OTrack.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

namespace {

// The class id under which SetTrack registers the shown track with SetInterest.
constexpr int32_t kShownTrackClassId = kOTrackClassId;

}  // namespace

CTrackView::CTrackView(QWidget* parent) : CPlainWindow(parent) {}

// Virtual calls no longer reach a subclass here, so the call names this class's own cleanup, which
// lets go of the track while the members still exist.
CTrackView::~CTrackView() { CTrackView::RemoveChildWindows(); }

CTrackView* CTrackView::CreateTrackView(QWidget* parent) {
  auto* view = new CTrackView();
  if (!view->Create(QRect(0, 0, 320, 240), parent, 0)) {
    delete view;
    return nullptr;
  }
  return view;
}

// The time view exists only after the base window was created, so the other methods test mTimeView
// for null. Its 320 x 48 is just a start size: resizeEvent stretches it over the whole window.
bool CTrackView::Create(const QRect& rect, QWidget* parent, int32_t id) {
  if (!CPlainWindow::Create(rect, parent, id)) return false;
  mTimeView = NewTimeView();
  mTimeView->Create(QRect(0, 0, 320, 48), this, 0);
  setAcceptDrops(true);
  return true;
}

CTrackTimeView* CTrackView::NewTimeView() { return new CTrackTimeView(); }

// The track goes first, while the time view is still there to be told. Nulling the pointer lets
// the destructor run this again without a second delete.
void CTrackView::RemoveChildWindows() {
  SetTrack(nullptr);
  CPlainWindow::RemoveChildWindows();
  delete mTimeView;
  mTimeView = nullptr;
}

// A resize can arrive before Create has made the time view.
void CTrackView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  if (!mTimeView) return;
  mTimeView->setGeometry(0, 0, event->size().width(), event->size().height());
  mTimeView->RePaint(true);
}

OTrack* CTrackView::GetTrack() { return mTrack.Get(); }

CTrackTimeView* CTrackView::GetTimeView() { return mTimeView; }

CCommandProcess* CTrackView::GetTimeViewCommands() { return mTimeView; }

// Setting the track already shown returns at once, so this window is not registered with it twice.
// Null empties the editor.
void CTrackView::SetTrack(OTrack* track) {
  if (track == mTrack.Get()) return;
  if (OTrack* old = mTrack.Get()) old->RemoveListener(this);
  // Stored before the time view is told, so a call back to GetTrack from there already gets the
  // new track.
  mTrack = track;
  if (mTimeView) {
    mTimeView->SetTrack(track);
    mTimeView->show();
  }
  SetInterest(track, kShownTrackClassId);
  if (track) track->AddResponder(this);
}

bool CTrackView::SetCurrentTime(const CTimecode& time) {
  OTrack* track = mTrack.Get();
  return track && SetTime(track, time);
}

// ---- commands ------------------------------------------------------------------------------

void CTrackView::DoCommand(uint32_t id) {
  if (trackview::IsForwardedCommand(id)) {
    if (mTimeView) mTimeView->DoCommand(id);
  }
  // The scene and I-frame steps and any other id: nothing here.
}

// A forwarded id never falls back to the base; without a time view its state stays as it came in.
void CTrackView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  if (!trackview::IsForwardedCommand(id)) return CCommandProcess::UpdateCommandState(id, state);
  if (mTimeView) mTimeView->UpdateCommandState(id, state);
}

// Judged by id alone, whether or not a track is shown.
bool CTrackView::IsCommandEnabled(uint32_t id) { return id == kCmdScreenView || id == kCmdStreamView; }

// ---- messages ------------------------------------------------------------------------------

bool CTrackView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageFollowedTimeChanged) return CTimeInterest::ListenToMessage(message, parameter);
  return LResponder::ListenToMessage(message, parameter);
}

bool CTrackView::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  OTrack* track = mTrack.Get();
  // Only the shown track's own notice counts; one from any other notifier goes to the base.
  if (message == kooMessageTrashed && track && notifier == static_cast<LNotifier*>(track)) {
    SetTrack(nullptr);
    return true;
  }
  return LResponder::Respond(message, notifier, value1, value2);
}

// ---- dropped files -------------------------------------------------------------------------

bool CTrackView::DropFiles(const std::vector<MString>& paths) {
  // A handle of its own keeps the import on this track even if focus handlers run by setFocus
  // change mTrack.
  TZuzSwizzler<OTrack> track(mTrack.Get());
  if (!track || paths.empty()) return false;
  setFocus();
  CFileQuery query(paths);
  // Stands when the track's database has no default info.
  resolution_t standard = kResolutionNTSC;
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(track->GetDatabase()))
    standard = static_cast<resolution_t>(defaults->GetResolution());
  auto* task = new CTrackEditorCreateDataObjectThread(track.Get(), standard);
  // Paths count from 1: three files are read as 1, 2 and 3, and a null entry is skipped.
  for (int32_t i = 1; i <= query.GetCount(); ++i)
    if (MString* path = query.GetPath(i)) task->AddFile(*path);
  // Auto-deleting: the task deletes itself, also when it is refused.
  task->Execute();
  // Reports that the task was handed the files, not that the import succeeded.
  return true;
}

// Any URL passes here; whether it names a local file is sorted out in dropEvent.
void CTrackView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && mTrack.Get()) event->acceptProposedAction();
}

void CTrackView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls() && mTrack.Get()) event->acceptProposedAction();
}

void CTrackView::dropEvent(QDropEvent* event) {
  std::vector<MString> paths;
  // The UTF-16 pointer belongs to a temporary string and is valid only within this statement.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.emplace_back(reinterpret_cast<const char16_t*>(url.toLocalFile().utf16()));
  // With web addresses alone the list is empty, DropFiles returns false and the proposed action is
  // not accepted.
  if (DropFiles(paths)) event->acceptProposedAction();
}
