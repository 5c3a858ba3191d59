// Story and angle scenes: the Video Play link, the main scene's answers
// given for the alternative video, a story scene's own time and length,
// the block ends, relinking after a paste, the icon and the rows.
#include "OVideoScene.h"

#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoStream.h"
#include "dmLink.h"
#include "dmMemberChain.h"

#include "OColorPalette.h"
#include "OPlayReference.h"
#include "OTimecode.h"
#include "ooList.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"

// Answers for story and angle scenes, which sit below a main scene and link to one alternative
// video play. Number, time, length, angle type and palette are asked of the main scene, with a
// fallback when there is none above; the stream number, icon and highlight plays come from the
// linked play. A story scene replaces the time part with a scene time of its own and works out its
// length from what follows it. RelinkVideoPlay finds the play again from the main scene's time and
// the scene's story or list place.
ooClassRegistration OVideoScene::sClass(kOVideoSceneClassId, kOSceneAbstractClassId, "OVideoScene",
                                        "Video Scene", OVideoScene::New);
ooClassRegistration OStoryScene::sClass(kOStorySceneClassId, kOVideoSceneClassId, "OStoryScene",
                                        "Story Scene", OStoryScene::New);
ooClassRegistration OAngleScene::sClass(kOAngleSceneClassId, kOVideoSceneClassId, "OAngleScene",
                                        "Angle Scene", OAngleScene::New);

DM_DEFINE_PERSISTENT(OVideoScene, OSceneAbstract, kOVideoSceneClassId)
DM_PROPERTY_ROWS_OF_BASE(OVideoScene, OSceneAbstract)
DM_DEFINE_PERSISTENT(OStoryScene, OVideoScene, kOStorySceneClassId)
DM_DEFINE_PERSISTENT(OAngleScene, OVideoScene, kOAngleSceneClassId)
DM_PROPERTY_ROWS_OF_BASE(OAngleScene, OVideoScene)

CZuzRecordMember* OVideoScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Reference(ZUZ_FIELD_OFFSET(OVideoScene, mVideoPlay), kOVideoSceneVideoPlayId, "Video Play",
                kOAlternativeVideoPlayClassId);
  return dmFinishMetaClass<OSceneAbstract>(sClass, own.Take(), members, classId);
}

ooObj* OVideoScene::GetVideoPlay() { return dmLinkedObject(mVideoPlay, kOAlternativeVideoPlayClassId); }

void OVideoScene::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  // Null is accepted as well and clears the link. An object of another class, or another id, is
  // left to the base class.
  if (id == kOVideoSceneVideoPlayId && (!object || object->IsInstanceOf(kOAlternativeVideoPlayClassId))) {
    dmLink(this, mVideoPlay, kOAlternativeVideoPlayClassId, object, kOVideoSceneVideoPlayId);
    return;
  }
  OSceneAbstract::LinkObject(object, id, value);
}

void OVideoScene::DropReferences() {
  OSceneAbstract::DropReferences();
  dmLink(this, mVideoPlay, kOAlternativeVideoPlayClassId, nullptr, kOVideoSceneVideoPlayId);
}

namespace {

// The play of a video scene as a play; null when none.
OPlayReference* VideoScenePlay(OVideoScene* scene) {
  return dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
}

// The stream of alternative video that holds the play; null when none.
OTrackDataStream* VideoSceneStream(OVideoScene* scene) {
  ooObj* play = scene->GetVideoPlay();
  return play ? dynamic_cast<OTrackDataStream*>(play->FindParentOfClass(kOAlternativeVideoClassId)) : nullptr;
}

}  // namespace

bool OVideoScene::SetVideoPlay(ooObj* play) {
  if (play == GetVideoPlay()) return false;
  // Listeners hear only of a real change: the same play has already returned above, and a refused
  // link returns here before the notice.
  if (!dmLink(this, mVideoPlay, kOAlternativeVideoPlayClassId, play, kOVideoSceneVideoPlayId)) return false;
  Notify(int32_t(kOVideoSceneVideoPlayId), 0, 0);
  return true;
}

void OVideoScene::RelinkVideoPlay() {
  OScene* main = GetMainScene();
  OTrack* track = main ? dynamic_cast<OTrack*>(main->GetTrack()) : nullptr;
  // Without a main scene in a track there is nothing to search, and the present link is left as it
  // is.
  if (!track) return;
  const bool angle = IsInstanceOf(kOAngleSceneClassId);
  ooOrderedList* list = angle ? main->GetAngleSceneList() : main->GetStorySceneList();
  const int32_t position = list ? list->IndexOf(this) + 1 : 0;
  ODataStream* stream = nullptr;
  if (angle) {
    stream = track->GetAngle(position);
  } else {
    // A main scene need not hold a story scene for every story, so the
    // list place is not the story's number: a story scene keeps the story
    // of the play it is linked to, and only without one takes its place.
    const uint16_t number = GetStreamNumber();
    // A scene linked to a play of story 3 but second in the list asks for story 3. Without a link
    // GetStreamNumber gives 0xFFFF, and the same scene asks for story 2.
    stream = track->GetStory(number != 0xFFFF ? int32_t(number) : position);
  }
  // The play wanted is the one at the main scene's time. When the stream or such a play is
  // lacking, the null passed on clears the old link, and unlike SetVideoPlay no notice is sent.
  ooObj* play = stream ? stream->GetPlayAt(main->GetSceneTime()) : nullptr;
  dmLink(this, mVideoPlay, kOAlternativeVideoPlayClassId, play, kOVideoSceneVideoPlayId);
}

OScene* OVideoScene::GetMainScene() { return dynamic_cast<OScene*>(FindParentOfClass(kOSceneClassId)); }
ooObj* OVideoScene::GetTrack() { return FindParentOfClass(kOTrackClassId); }

bool OVideoScene::IsFirstScene() {
  OScene* main = GetMainScene();
  return main && main->IsFirstScene();
}

bool OVideoScene::IsLastScene() {
  OScene* main = GetMainScene();
  return main && main->IsLastScene();
}

CDuration OVideoScene::GetDuration() {
  OScene* main = GetMainScene();
  return main ? main->GetDuration() : CDuration();
}

OColorPalette* OVideoScene::GetColorPalette() {
  if (OScene* main = GetMainScene()) return main->GetColorPalette();
  // Without a main scene the database's default palette stands in, and null is returned only if
  // there is no database or it yields none.
  CZuzDatabaseBase* database = GetDatabase();
  return database ? OColorPalette::GetDefaultPalette(database) : nullptr;
}

int32_t OVideoScene::GetSceneNumber() {
  OScene* main = GetMainScene();
  return main ? main->GetSceneNumber() : OSceneAbstract::GetSceneNumber();
}

CTimecode OVideoScene::GetSceneTime() {
  OScene* main = GetMainScene();
  return main ? main->GetStoredSceneTime() : CTimecode();
}

CTimecode OVideoScene::GetEndTime() {
  OScene* main = GetMainScene();
  return main ? main->GetEndTime() : CTimecode();
}

int32_t OVideoScene::GetAngleType() {
  OScene* main = GetMainScene();
  return main ? main->GetAngleType() : 0;
}

uint16_t OVideoScene::GetStreamNumber() {
  OTrackDataStream* stream = VideoSceneStream(this);
  // 0xFFFF marks a scene with no play inside an alternative video stream; RelinkVideoPlay tests
  // for exactly this value.
  return stream ? uint16_t(stream->GetStreamNumber()) : 0xFFFF;
}

ooKey* OVideoScene::MakeHighlightRangeKey(ooKey*& lowKey, ooKey*& highKey) {
  if (OScene* main = GetMainScene()) return main->MakeHighlightRangeKey(lowKey, highKey);
  // Both bounds are set on this path too, so the caller does not read them uninitialised.
  lowKey = nullptr;
  highKey = nullptr;
  return nullptr;
}

ooIterator* OVideoScene::NewHighlightPlayIterator(ooKey* key) {
  auto* play = dynamic_cast<OVideoPlay*>(GetVideoPlay());
  auto* stream = play ? dynamic_cast<ODataStream*>(play->GetHighlightStream()) : nullptr;
  return stream ? stream->NewPlayIterator(key, true, -1) : nullptr;
}

void OVideoScene::UpdateIcon() { MakeIcon(); }

// For a scene at second 40, with its play placed at second 30 of the video and an in-point of 5,
// the picture comes from second 15 of the data. GetSceneTime is virtual, so a story scene is drawn
// at its own time. Without a play on video data the answer is false.
bool OVideoScene::DrawIcon(SIconPicture& picture) {
  OPlayReference* play = VideoScenePlay(this);
  auto* video = play ? dynamic_cast<OVideo*>(play->GetData()) : nullptr;
  // The scene time in the play's data: moved by the play's start there
  // less its start in the video.
  return video && DrawIconFromVideo(
                      video, (GetSceneTime() + play->GetStartTime()) - play->GetStartTimeToVideo(), picture);
}

bool OVideoScene::CheckValidity(message_action_t) { return true; }
bool OVideoScene::CheckTree(message_action_t) { return true; }
bool OVideoScene::CheckChildren(message_action_t) { return true; }
bool OVideoScene::CheckSelf(message_action_t) { return true; }

bool OVideoScene::CanModify(CPropertyEntry* entry, uint32_t id) {
  // The Video Play link can be changed whatever the base class says; other ids follow its answer.
  return id == kOVideoSceneVideoPlayId || OSceneAbstract::CanModify(entry, id);
}

bool OVideoScene::CanShow(CPropertyEntry* entry, uint32_t id) { return OSceneAbstract::CanShow(entry, id); }

// ---- story scenes -------------------------------------------------------------------------------

CZuzRecordMember* OStoryScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Timecode(ZUZ_FIELD_OFFSET(OStoryScene, mSceneTime), kOTimecodeTimeId, "Scene Time");
  return dmFinishMetaClass<OVideoScene>(sClass, own.Take(), members, classId);
}

CTimecode OStoryScene::GetSceneTime() { return mSceneTime; }
CTimecode OStoryScene::GetEndTime() { return GetDuration().GetEndTime(); }

CDuration OStoryScene::GetDuration() {
  CDuration span;
  span.SetFrameType(mSceneTime.GetFrameType());
  span.SetStartTime(mSceneTime);
  // This zero length stands when there is neither a next story scene nor a linked play.
  span.SetDuration(CTimecode(0, 0, 0, 0, mSceneTime.GetFrameType()));
  // The next story scene bounds this one: scenes at seconds 10 and 25 give a length of 15. The
  // last one runs to its play's end in the video, so a play placed at 0 and 60 long gives 50.
  if (OStoryScene* next = GetNextStoryScene())
    span.SetDuration(next->GetSceneTime() - mSceneTime);
  else if (OPlayReference* play = VideoScenePlay(this))
    span.SetDuration((play->GetStartTimeToVideo() + play->GetDuration()) - mSceneTime);
  return span;
}

bool OStoryScene::SetSceneTime(const CTimecode& time) {
  const CTimecode wanted = ValidateSceneTime(time);
  // Compared after validation, so a time that the rules turn back into the present one counts as
  // no change.
  if (wanted == mSceneTime) return false;
  mSceneTime = wanted;
  // The new time is stored before the hook and the notice, so whoever reacts reads the new value.
  OnSceneTimeChanged();
  Notify(int32_t(kOTimecodeTimeId), 0, 0);
  MakeDirty(kOTimecodeTimeId);
  return true;
}

CTimecode OStoryScene::ValidateSceneTime(const CTimecode& time) { return time; }
// The icon is drawn from the picture at the scene time, so a moved scene would otherwise show the
// old one.
void OStoryScene::OnSceneTimeChanged() { ClearIcon(); }

OStoryScene* OStoryScene::GetNextStoryScene() {
  OScene* main = GetMainScene();
  return main ? main->GetNextStoryScene(this) : nullptr;
}

OStoryScene* OStoryScene::GetBlockEndStoryScene() {
  OScene* main = GetMainScene();
  OScene* end = main ? main->GetStoryBlockEndScene() : nullptr;
  // The block end is found among the main scenes; its story scene is then looked up by this
  // scene's stream number, which keeps the answer within the same story. The result is null
  // without a main scene or a block end.
  return end ? end->GetStoryScene(GetStreamNumber()) : nullptr;
}

void OStoryScene::AddPropertyEntry(CPropertyEntry* group) {
  OVideoScene::AddPropertyEntry(group);
  // The base call runs first, so its entries stand before the scene time; a null group adds
  // nothing here.
  if (group) group->AddEntry(this, kOTimecodeTimeId, PropertyKind("time"), false);
}

void OStoryScene::AddEnum(CPropertyEntry* entry) { OVideoScene::AddEnum(entry); }

bool OStoryScene::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOTimecodeTimeId) return OVideoScene::GetPropertyValue(entry, id, value);
  *static_cast<CTimecode*>(value) = mSceneTime;
  return true;
}

bool OStoryScene::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOTimecodeTimeId) return OVideoScene::SetPropertyValue(entry, id, value);
  // Goes through SetSceneTime, so an edit is validated, announced and marked dirty like any other
  // move, and returns false when the time stays the same. The value must point to a CTimecode.
  return SetSceneTime(*static_cast<const CTimecode*>(value));
}

bool OStoryScene::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOTimecodeTimeId || OVideoScene::CanModify(entry, id);
}

bool OStoryScene::CanShow(CPropertyEntry* entry, uint32_t id) { return OVideoScene::CanShow(entry, id); }

// ---- angle scenes -------------------------------------------------------------------------------

CZuzRecordMember* OAngleScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OVideoScene>(sClass, nullptr, members, classId);
}

OAngleScene* OAngleScene::GetBlockEndAngleScene() {
  OScene* main = GetMainScene();
  OScene* end = main ? main->GetAngleBlockEndScene() : nullptr;
  // Works as for story scenes, but over the angle block: the angle scene with this scene's stream
  // number in the block's last main scene.
  return end ? end->GetAngleScene(GetStreamNumber()) : nullptr;
}

bool OAngleScene::CanModify(CPropertyEntry* entry, uint32_t id) { return OVideoScene::CanModify(entry, id); }
bool OAngleScene::CanShow(CPropertyEntry* entry, uint32_t id) { return OVideoScene::CanShow(entry, id); }
