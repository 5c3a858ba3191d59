/*
 * Turns drops on the track module's views into model changes. A video makes a video track at once;
 * a still first needs a kind, taken from the folder's name or else from a question, and DropStill
 * then calls the matching track class. Dropped files are handed to a background task, so their
 * tracks appear after DropFiles has returned. The selector is the only state kept between drops.
 */
#include "TrackDropTarget.h"

#include "TrackCreateDataObjectThread.h"

#include "ODefaultInfoDE.h"
#include "OStillTrack.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ooDataModelFaces.h"
#include "ooObj.h"

#include "FileQuery.h"
#include "Messager.h"

namespace {

// kNone means undecided: after the name check it leads to the question, after the answer it means
// no track.
enum class EStillTrackKind { kNone, kStillShow, kSlideShow, kStillMenu };

// The kind a folder's exact name (case included) asks for.
EStillTrackKind KindOfFolderName(const MString& name) {
  // Only these two spellings of each name count: "Still Shows" skips the question, "STILL SHOWS"
  // does not.
  const MString& text = name;
  if (text == u"Still shows" || text == u"Still Shows") return EStillTrackKind::kStillShow;
  if (text == u"Slide shows" || text == u"Slide Shows") return EStillTrackKind::kSlideShow;
  if (text == u"Still menus" || text == u"Still Menus") return EStillTrackKind::kStillMenu;
  return EStillTrackKind::kNone;
}

// These texts must match the items added in DropStill exactly. They differ in case from those of
// the import task, so the two sets cannot be swapped.
EStillTrackKind KindOfAnswer(const MString& answer) {
  const MString& text = answer;
  if (text == u"Still show") return EStillTrackKind::kStillShow;
  if (text == u"Slide show") return EStillTrackKind::kSlideShow;
  if (text == u"Still Menu") return EStillTrackKind::kStillMenu;
  return EStillTrackKind::kNone;
}

}  // namespace

CTrackDropTarget::CTrackDropTarget() = default;
// Defined here because the header only declares CSelector, and unique_ptr needs the whole type to
// delete it.
CTrackDropTarget::~CTrackDropTarget() = default;

bool CTrackDropTarget::DropData(OTrackGroup* folder, ooObj* data) {
  if (!folder || !data) return false;
  if (data->IsInstanceOf(kOVideoClassId)) return OVideoTrack::CreateForData(folder, data) != nullptr;
  if (data->IsInstanceOf(kOStillClassId)) return DropStill(folder, data);
  return false;
}

bool CTrackDropTarget::DropStill(OTrackGroup* folder, ooObj* still) {
  if (!folder || !still) return false;
  EStillTrackKind kind = KindOfFolderName(dmNameOrEmpty(folder));
  if (kind == EStillTrackKind::kNone) {
    // Made at the first folder whose name does not decide, then kept, so an "Apply to All" answer
    // also serves later drops on other folders.
    if (!mSelector) {
      mSelector = std::make_unique<CSelector>();
      mSelector->SetPrompt(u"Create type of track");
      for (const char16_t* item : {u"Still show", u"Slide show", u"Still Menu"}) mSelector->AddItem(item);
      mSelector->SetRespond(u"Still Menu");
      mSelector->SetAskApplyToAll(true);
    }
    // Once answered with "Apply to All" the selector answers by itself.
    if (!mSelector->Execute()) return false;
    kind = KindOfAnswer(mSelector->GetRespond());
  }
  switch (kind) {
    case EStillTrackKind::kStillShow:
      return OStillShowTrack::CreateForData(folder, still) != nullptr;
    case EStillTrackKind::kSlideShow:
      return OSlideShowTrack::CreateForData(folder, still) != nullptr;
    case EStillTrackKind::kStillMenu:
      return OStillMenuTrack::CreateForData(folder, still) != nullptr;
    case EStillTrackKind::kNone:
      break;
  }
  return false;
}

void CTrackDropTarget::MoveIntoFolder(OTrackGroup* folder, ooObj* object) {
  if (folder && object) folder->MoveInto(object);
}

void CTrackDropTarget::DropFiles(const std::vector<MString>& dropped, OTrackGroup* folder) {
  if (!folder) return;
  CFileQuery query(dropped);
  // NTSC stands when the project has no default info object.
  resolution_t standard = kResolutionNTSC;
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(folder->GetDatabase()))
    standard = static_cast<resolution_t>(defaults->GetResolution());
  auto* task = new CTrackCreateDataObjectThread(folder, standard);
  // Paths are counted from 1, and a null path is skipped.
  for (int32_t i = 1; i <= query.GetCount(); ++i)
    if (MString* path = query.GetPath(i)) task->AddFile(*path);
  // Auto-deleting: the task deletes itself, also when it is refused.
  task->Execute();
}

bool CTrackDropTarget::DropAudio(OTrack* track, ooObj* audio) {
  // A missing track or asset gives false before AddAudioPlay is reached.
  return track && audio && track->AddAudioPlay(audio) != nullptr;
}

bool CTrackDropTarget::DropSubPicture(OTrack* track, ooObj* subPicture) {
  return track && subPicture && track->AddSubPicPlay(subPicture) != nullptr;
}
