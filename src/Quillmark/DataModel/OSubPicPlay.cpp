// Sub-picture plays: the repeat flag and its interval, the display stop
// and highlight questions, and the length that follows the asset or the
// stream and scene around the play.
#include "OScene.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "dmMemberChain.h"

#include "ooIterator.h"
#include "ooKey.h"

#include "MessageAction.h"
#include "PropertyEntry.h"

#include <memory>

// Places a sub-picture in a stream and derives how long it lasts. ValidateDuration does the
// deriving: an asset with a display stop brings its own length, one without lasts until the next
// play or the end of its scene. ValidateStartTimeToVideo notes the earlier neighbour in
// mEarlierPlay, and UpdateDuration uses that note afterwards to make the neighbours work out their
// lengths again. CheckSceneBoundary only warns and changes nothing; the sub-picture stream calls
// it too.
ooClassRegistration OSubPicPlay::sClass(kOSubPicPlayClassId, kOTrackPlayClassId, "OSubPicPlay",
                                        "Sub-Picture Play", OSubPicPlay::New);

DM_DEFINE_PERSISTENT(OSubPicPlay, OTrackPlay, kOSubPicPlayClassId)

inline constexpr int32_t kOSubPicPlayRepeatChangedMessage = 1401;

CZuzRecordMember* OSubPicPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OSubPicPlay, mRepeat), kOSubPicPlayRepeatId,
            "Subpicture Repeat")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicPlay, mRepeatInterval), kOSubPicPlayRepeatIntervalId,
             "Repeat Interval");
  return dmFinishMetaClass<OTrackPlay>(sClass, own.Take(), members, classId);
}

// Returns false and tells nobody when the value is unchanged.
bool OSubPicPlay::SetSubpictureRepeat(uint8_t repeat) {
  if (repeat == mRepeat) return false;
  mRepeat = repeat;
  SubpictureRepeatChanged();
  Notify(int32_t(kOSubPicPlayRepeatId), 0, 0);
  // The interval has not changed here, but CanModify allows it only while the repeat is on, so its
  // row has to hear of the switch too.
  Notify(int32_t(kOSubPicPlayRepeatIntervalId), 0, 0);
  Notify(kOSubPicPlayRepeatChangedMessage, 0, 0);
  MakeDirty(kOSubPicPlayRepeatId);
  return true;
}

// Also false when the play holds no sub-picture, so CanOverlap is then true.
bool OSubPicPlay::HasDisplayStop() {
  auto* subPic = dynamic_cast<OSubPic*>(GetData());
  return subPic && subPic->HasDisplayStop();
}

bool OSubPicPlay::HasHighlightAtStart() {
  auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId));
  OHighlightStream* highlights = track ? track->GetHighlightStream() : nullptr;
  return highlights && highlights->GetPlayAt(GetStartTimeToVideo()) != nullptr;
}

bool OSubPicPlay::IsOnStillTrack() {
  return FindParentOfClass(kOStillMenuTrackClassId) || FindParentOfClass(kOStillShowTrackClassId);
}

// True means there is nothing to warn about, which includes a play outside a sub-picture stream, a
// track or a scene.
bool OSubPicPlay::CheckSceneBoundary(message_action_t target) {
  auto* stream = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOSubPicStreamClassId));
  auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId));
  OScene* scene = stream && track ? track->GetSceneAt(GetStartTimeToVideo()) : nullptr;
  if (!scene) return true;
  const CTimecode sceneEnd = scene->GetEndTime();
  // The scene's end is its last frame, so a play may end on it. With a scene ending at frame 199,
  // a play ending at 199 passes; one ending at 200 is reported, and the message names frame 200,
  // the first of the next scene.
  if (!(GetEndTimeToVideo() > sceneEnd)) return true;
  MString at;
  (sceneEnd + 1).GetTime(at);
  char16_t name[256] = {};
  track->GetName(name);
  MString text;
  // A story is looked for before an angle; the stream number of whichever is found goes into the
  // text.
  if (auto* story = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOStoryClassId)))
    text.Format(u"Sub-Picture (stream %d in Track \"%s\" Story %d) is across scene boundary at %s",
                int(stream->GetStreamNumber()), name, int(story->GetStreamNumber()), at.c_str());
  else if (auto* angle = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOAngleClassId)))
    text.Format(u"Sub-Picture (stream %d in Track \"%s\" Angle %d) is across scene boundary at %s",
                int(stream->GetStreamNumber()), name, int(angle->GetStreamNumber()), at.c_str());
  else
    text.Format(u"Sub-Picture (stream %d in Track \"%s\") is across scene boundary at %s",
                int(stream->GetStreamNumber()), name, at.c_str());
  CMessageAction::Warning(nullptr, text.c_str(), target);
  return false;
}

bool OSubPicPlay::CanOverlap() { return !HasDisplayStop(); }

// The record passed in only matters through the base class: whenever a stop, a next play or a
// scene settles the length, that result is replaced.
CDuration OSubPicPlay::ValidateDuration(const CDuration& record) {
  CDuration r = OTrackPlay::ValidateDuration(record);
  auto* subPic = dynamic_cast<OSubPic*>(GetData());
  if (!subPic) return r;
  if (subPic->HasDisplayStop()) {
    const CDuration* own = subPic->GetDurationRecord();
    return own ? *own : r;
  }
  const CTimecode start = GetStartTimeToVideo();
  ODataStream* stream = GetDataStream();
  OPlayReference* next = stream ? stream->GetPlayAfter(start) : nullptr;
  auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId));
  OScene* scene = track ? track->GetSceneAt(start) : nullptr;
  // Without a scene only the next play can limit the length; with neither, the base class's answer
  // stands.
  if (!scene) {
    if (next) r.SetDuration(next->GetStartTimeToVideo() - start);
    return r;
  }
  // Whichever comes first ends the play. From frame 100 in a scene whose last frame is 199, a next
  // play at 150 gives 50 frames; a next play at 200, or none, gives 99 + 1 = 100, since the last
  // frame counts as well.
  const CTimecode sceneEnd = scene->GetEndTime();
  if (next && !(next->GetStartTimeToVideo() > sceneEnd))
    r.SetDuration(next->GetStartTimeToVideo() - start);
  else
    r.SetDuration((sceneEnd - start) + 1);
  return r;
}

void OSubPicPlay::SyncFrameType() {
  OTrackPlay::SyncFrameType();
  CheckSceneBoundary(kMessageTargetGeneral);
}

CTimecode OSubPicPlay::ValidateStartTimeToVideo(const CTimecode& time) {
  const CTimecode t = OTrackPlay::ValidateStartTimeToVideo(time);
  // Must be noted before the play moves: afterwards GetEarlierPlay answers for the new place, and
  // UpdateDuration could no longer reach the play left behind.
  mEarlierPlay = GetEarlierPlay();
  return t;
}

// A move changes where the plays before the old and the new place end, so
// both take their length again.
void OSubPicPlay::UpdateDuration() {
  OTrackPlay::UpdateDuration();
  TZuzSwizzler<ooObj> remembered = mEarlierPlay;
  OPlayReference* now = GetEarlierPlay();
  // Setting a play's own duration again is not idle: the true flag sends it through validation,
  // which measures it against its present neighbours.
  if (auto* before = dynamic_cast<OPlayReference*>(remembered.Get()); before && before != this)
    before->SetDuration(before->GetDuration(), true);
  // Skipped when the neighbour is the same as before the move, so that it is not measured twice.
  if (now && now != remembered.Get() && now != this) now->SetDuration(now->GetDuration(), true);
  CheckSceneBoundary(kMessageTargetGeneral);
}

// Resolves a clash of start times after a paste. With no other play at the same start it returns
// true and leaves the place alone; otherwise the result is that of the move.
bool OSubPicPlay::CheckPasted() {
  ODataStream* stream = GetDataStream();
  if (!stream) return false;
  OPlayReference* other = nullptr;
  ooDoubleKey key(kOPlayStartTimeToVideoId, double(GetStartTimeToVideo()));
  key.SetRelation(3);
  std::unique_ptr<ooIterator> walk(stream->NewPlayIterator(&key, false, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get())) {
    // The pasted play is already in the stream and can turn up in its own search.
    if (found == this) continue;
    other = dynamic_cast<OPlayReference*>(found);
    break;
  }
  if (!other || other->GetStartTimeToVideo() != GetStartTimeToVideo()) return true;
  auto* open = dynamic_cast<OSubPicPlay*>(other);
  // A play without a display stop is split: the pasted one starts halfway through it. If it runs
  // from total frame 1 to 100, the middle is 101 / 2 = 50, and adding 49 to 00:00:00:00 lands on
  // total frame 50. Any other play keeps its span, and the pasted one goes behind the stream.
  if (open && !open->HasDisplayStop()) {
    const CTimecode start = other->GetStartTimeToVideo();
    // Total frames count from 1 at 00:00:00:00.
    const int64_t middle =
        (int64_t(start.GetTotalFrame()) + int64_t(other->GetEndTimeToVideo().GetTotalFrame())) / 2;
    return SetStartTimeToVideo(CTimecode(0, 0, 0, 0, start.GetFrameType()) + int32_t(middle - 1), true);
  }
  return SetStartTimeToVideo(GetTimeBehindStream(stream), true);
}

void OSubPicPlay::LinkedObjectChanged(ooObj* object, uint32_t id, int32_t value) {
  // The asset's length changed, so this play's length is validated again. The null test keeps a
  // null sender from matching a play that has no data.
  if (object && object == GetData() && id == kOPlayDurationId) {
    SetDuration(GetDuration(), true);
    return;
  }
  OTrackPlay::LinkedObjectChanged(object, id, value);
}

// Scene boundaries are not checked here; OSubPicStream::CheckValidity walks the scenes and calls
// CheckSceneBoundary itself.
bool OSubPicPlay::CheckValidity(message_action_t) { return true; }
void OSubPicPlay::DropReferences() {
  mEarlierPlay = nullptr;
  OTrackPlay::DropReferences();
}

// ---- rows ---------------------------------------------------------------------------------------

bool OSubPicPlay::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOSubPicPlayRepeatId:
      *static_cast<uint8_t*>(value) = mRepeat;
      return true;
    case kOSubPicPlayRepeatIntervalId:
      *static_cast<int32_t*>(value) = mRepeatInterval;
      return true;
    default:
      return OTrackPlay::GetPropertyValue(entry, id, value);
  }
}

bool OSubPicPlay::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOSubPicPlayRepeatId:
      return SetSubpictureRepeat(*static_cast<const uint8_t*>(value));
    case kOSubPicPlayRepeatIntervalId:
      // Stored as given, without a range check.
      mRepeatInterval = *static_cast<const int32_t*>(value);
      MarkRecordChanged();
      return true;
    default:
      return OTrackPlay::SetPropertyValue(entry, id, value);
  }
}

void OSubPicPlay::AddPropertyEntry(CPropertyEntry* group) {
  OTrackPlay::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOSubPicPlayRepeatId, PropertyKind("bool"), false);
  group->AddEntry(this, kOSubPicPlayRepeatIntervalId, PropertyKind("slng"), false);
}

void OSubPicPlay::AddEnum(CPropertyEntry* entry) { OTrackPlay::AddEnum(entry); }

bool OSubPicPlay::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOSubPicPlayRepeatId:
      return true;
    case kOSubPicPlayRepeatIntervalId:
      return mRepeat != 0;
    default:
      return OTrackPlay::CanModify(entry, id);
  }
}

bool OSubPicPlay::CanShow(CPropertyEntry* entry, uint32_t id) {
  // Both rows are added by AddPropertyEntry and answer get and set, yet stay hidden.
  if (id == kOSubPicPlayRepeatId || id == kOSubPicPlayRepeatIntervalId) return false;
  return OTrackPlay::CanShow(entry, id);
}
