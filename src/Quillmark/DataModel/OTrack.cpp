// Tracks: member table, owned lists and parts, and the look-ups of
// streams and scenes.
#include "OTrack.h"

#include "OImage.h"
#include "OReci.h"
#include "OScene.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "dmKeyedList.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmSetters.h"

#include "ODataStream.h"
#include "OTimecode.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "MStringList.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <iterator>
#include <memory>
#include <optional>

namespace {

// Each shape names the element class, the key type and the member that serves as key. Streams are
// keyed by number and scenes by time as a double; the dmFindKeyed calls below must use the same
// members, or their look-ups would not fit the order of the list.
constexpr dmListShape kAudioStreams{kOAudioStreamClassId, kListShortKey, kOStreamNumberId};
constexpr dmListShape kSubPicStreams{kOSubPicStreamClassId, kListShortKey, kOStreamNumberId};
constexpr dmListShape kScenes{kOSceneClassId, kListDoubleKey, kOTimecodeTimeId};

}  // namespace

ooClassRegistration OTrackAbstract::sClass(kOTrackAbstractClassId, kOElementClassId, "OTrackAbstract",
                                           "Track Abstract", OTrackAbstract::New);
ooClassRegistration OTrack::sClass(kOTrackClassId, kOTrackAbstractClassId, "OTrack", "Track", OTrack::New);

DM_DEFINE_PERSISTENT(OTrackAbstract, OElement, kOTrackAbstractClassId)
DM_DEFINE_PERSISTENT(OTrack, OTrackAbstract, kOTrackClassId)

CZuzRecordMember* OTrackAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OElement>(sClass, nullptr, members, classId);
}

int32_t OTrackAbstract::GetDataSize() { return 0; }
uint64_t OTrackAbstract::GetDataBytes() { return 0; }
uint64_t OTrackAbstract::GetRequiredDiskSpace() { return 0; }
OIcon* OTrackAbstract::GetIcon() { return nullptr; }
bool OTrackAbstract::HasIcon() { return false; }
// Looks upwards for the track group and has it remove this track; false when the track stands in
// no group.
bool OTrackAbstract::RemoveThisSelf() {
  ooObj* folder = FindParentOfClass(kOTrackGroupClassId);
  return folder && folder->RemoveChild(this);
}

// Ties each stored member to its field offset, type and id. A field whose type changes needs its
// entry here changed as well. The three lists are plain handles, while the highlight stream, web
// stream and recording information are entered as parts that may be missing.
CZuzRecordMember* OTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OTrack, mMultiplexed), kOTrackMultiplexedId, "Multiplexed")
      .Handle(ZUZ_FIELD_OFFSET(OTrack, mAudioStreams), kOTrackAudioStreamsId, "Audio Streams",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OTrack, mSubPicStreams), kOTrackSubPicStreamsId, "Sub-Picture Streams",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OTrack, mScenes), kOTrackScenesId, "Scenes", kooOrderedListClassId)
      .Maybe(ZUZ_FIELD_OFFSET(OTrack, mHighlightStream), kOTrackHighlightStreamId, "Highlight Stream",
             kOHighlightStreamClassId)
      .Maybe(ZUZ_FIELD_OFFSET(OTrack, mWebStream), kOTrackWebStreamId, "Web Stream", kOWebStreamClassId)
      .Maybe(ZUZ_FIELD_OFFSET(OTrack, mReci), kOTrackReciId, "Recording Information(RECI)", kOReciClassId)
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTrack, mDisplayMode), kOTrackDisplayModeId, "Display Mode");
  return dmFinishMetaClass<OTrackAbstract>(sClass, own.Take(), members, classId);
}

// The base class is set up first. Display mode 3 is also what SetDisplayModeOfAspect picks for
// aspect ratio 0, so a new track agrees with a track whose aspect ratio is reported as 0.
void OTrack::InitNew() {
  OTrackAbstract::InitNew();
  mMultiplexed = 0;
  mDisplayMode = 3;
  dmPrepareKeyedList(this, mScenes, kScenes);
  dmPrepareKeyedList(this, mAudioStreams, kAudioStreams);
  dmPrepareKeyedList(this, mSubPicStreams, kSubPicStreams);
}

// ---- stored members and owned parts ----------------------------------------------------------

ooOrderedList* OTrack::GetAudioStreamList() { return dmReachKeyedList(this, mAudioStreams, kAudioStreams); }
ooOrderedList* OTrack::GetSubPicStreamList() {
  return dmReachKeyedList(this, mSubPicStreams, kSubPicStreams);
}
ooOrderedList* OTrack::GetSceneList() { return dmReachKeyedList(this, mScenes, kScenes); }
OWebStream* OTrack::GetWebStream() { return dynamic_cast<OWebStream*>(dmLoadOwned(mWebStream)); }
OReci* OTrack::GetReci() { return dynamic_cast<OReci*>(dmReachOwned(this, mReci, kOReciClassId)); }
// Works from the stored handle alone, whereas GetReci also hands over the track and the class id.
OReci* OTrack::GetStoredReci() { return dynamic_cast<OReci*>(dmLoadOwned(mReci)); }
OHighlightStream* OTrack::GetHighlightStream() {
  return dynamic_cast<OHighlightStream*>(dmLoadOwned(mHighlightStream));
}

// ---- lists and look-ups ------------------------------------------------------------------------

int32_t OTrack::GetAudioStreamCount() { return dmCount(GetAudioStreamList()); }
int32_t OTrack::GetSubPicStreamCount() { return dmCount(GetSubPicStreamList()); }
int32_t OTrack::GetSceneCount() { return dmCount(GetSceneList()); }

// Scenes count from 1 here, so GetScene(1) reads list place 0; GetSceneIndex counts from 0. The
// scene passes through ooObjectHolder::Hold before it is returned.
OScene* OTrack::GetScene(int32_t n) {
  return dynamic_cast<OScene*>(ooObjectHolder::Hold(dmAt<OScene>(GetSceneList(), n - 1)));
}

// Starts a forward walk without a key and takes the element it stands on first. The iterator
// belongs to this method and is deleted on return.
OScene* OTrack::GetFirstScene() {
  std::unique_ptr<ooIterator> walk(GetSceneIterator(nullptr, true, -1));
  return dynamic_cast<OScene*>(ooIterator::SafeCurrent(walk.get()));
}

// Same as GetFirstScene but walking backwards, so the first element met is the last scene.
OScene* OTrack::GetLastScene() {
  std::unique_ptr<ooIterator> walk(GetSceneIterator(nullptr, false, -1));
  return dynamic_cast<OScene*>(ooIterator::SafeCurrent(walk.get()));
}

// The scene that covers a time is the last one starting at or before it. With scenes at 0, 10 and
// 20 seconds, both 10 and 15 give the scene at 10.
OScene* OTrack::GetSceneAt(const CTimecode& time) {
  return dynamic_cast<OScene*>(
      dmFindKeyed(GetSceneList(), kOTimecodeTimeId, double(time), false, kdmKeyBelowOrEqual, false));
}

// Strictly before: with scenes at 0, 10 and 20 seconds, 10 gives the scene at 0. GetPreviousScene
// relies on this to avoid getting its own scene back.
OScene* OTrack::GetSceneBefore(const CTimecode& time) {
  return dynamic_cast<OScene*>(
      dmFindKeyed(GetSceneList(), kOTimecodeTimeId, double(time), false, kdmKeyBelow, false));
}

// Strictly after: with scenes at 0, 10 and 20 seconds, 10 gives the scene at 20.
OScene* OTrack::GetSceneAfter(const CTimecode& time) {
  return dynamic_cast<OScene*>(
      dmFindKeyed(GetSceneList(), kOTimecodeTimeId, double(time), false, kdmKeyAbove, true));
}

// The place from 0, or -1 for null and for a scene that belongs to another track.
int32_t OTrack::GetSceneIndex(OScene* scene) {
  if (!scene || scene->FindParentOfClass(kOTrackClassId) != this) return -1;
  ooOrderedList* scenes = GetSceneList();
  return scenes ? scenes->IndexOf(scene) : -1;
}

// A null or foreign scene has index -1 and the first scene 0, so the test keeps scene from being
// used when it is null. The neighbour is then found by time, not by place.
OScene* OTrack::GetPreviousScene(OScene* scene) {
  const int32_t index = GetSceneIndex(scene);
  return index > 0 ? GetSceneBefore(scene->GetStoredSceneTime()) : nullptr;
}

// The index test comes first and so guards against a null scene; the last scene fails the second
// test and has no next one.
OScene* OTrack::GetNextScene(OScene* scene) {
  const int32_t index = GetSceneIndex(scene);
  return index >= 0 && index + 1 < GetSceneCount() ? GetSceneAfter(scene->GetStoredSceneTime()) : nullptr;
}

// Looks for the stream's stored number, not its place in the list, and only an exact match counts.
OAudioStream* OTrack::GetAudioStream(int16_t number) {
  return dynamic_cast<OAudioStream*>(
      dmFindKeyed(GetAudioStreamList(), kOStreamNumberId, number, true, kdmKeyEqual, true));
}

OSubPicStream* OTrack::GetSubPicStream(int16_t number) {
  return dynamic_cast<OSubPicStream*>(
      dmFindKeyed(GetSubPicStreamList(), kOStreamNumberId, number, true, kdmKeyEqual, true));
}

// The caller owns the iterator returned by this and the next two methods; GetFirstScene shows the
// use with a unique_ptr.
ooIterator* OTrack::GetAudioStreamIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetAudioStreamList(), key, forward, start);
}
ooIterator* OTrack::GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetSubPicStreamList(), key, forward, start);
}
ooIterator* OTrack::GetSceneIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetSceneList(), key, forward, start);
}

bool OTrack::HasScenes() { return GetSceneCount() != 0; }
bool OTrack::HasHighlightStream() { return GetHighlightStream() != nullptr; }

// Views see the audio list at 0, the sub-picture list at 1 and the highlight stream at 2. The last
// may be null, just as an index outside this range gives null.
ooObj* OTrack::GetViewChild(int32_t index, int32_t) {
  switch (index) {
    case 0:
      return GetAudioStreamList();
    case 1:
      return GetSubPicStreamList();
    case 2:
      return dmLoadOwned(mHighlightStream);
    default:
      return nullptr;
  }
}

// ---- the kind's answers --------------------------------------------------------------------------

bool OTrack::IsTimedLikeVideo() { return false; }
bool OTrack::PlaysVideoFiles() { return false; }
bool OTrack::AllowsSceneAt(const CTimecode&) { return true; }
bool OTrack::SceneFollowsStream(OScene*, ODataStream*, const CTimecode&) { return false; }
// A plain track has no stories or angles: creating or fetching one gives null and the counts are
// 0, so loops over them do nothing.
OStory* OTrack::CreateStory() { return nullptr; }
int32_t OTrack::GetStoryCount() { return 0; }
OStory* OTrack::GetStory(int32_t) { return nullptr; }
OAngle* OTrack::CreateAngle() { return nullptr; }
int32_t OTrack::GetAngleCount() { return 0; }
OAngle* OTrack::GetAngle(int32_t) { return nullptr; }
ooOrderedList* OTrack::GetStoryList() { return nullptr; }
ooOrderedList* OTrack::GetAngleList() { return nullptr; }
bool OTrack::IsVideoTrackKind() { return false; }
bool OTrack::CanHaveAngles() { return false; }
bool OTrack::CanHaveAudioStreams() { return false; }
bool OTrack::CanHaveSubPicStreams() { return false; }
bool OTrack::CanHaveHighlights() { return true; }

ooObj* OTrack::GetPictureStream() { return GetMainStream(); }

// Without a main data object that offers the data interface, the answer is 2.
int32_t OTrack::GetDropType() {
  ODataFace* data = ooFaceOf<ODataFace>(GetMainData(), kODataFileClassId);
  return data ? int32_t(data->GetDropType()) : 2;
}

// ---- display mode and multiplexing ---------------------------------------------------------------

bool OTrack::SetDisplayMode(int32_t mode, bool validate) {
  // Validation may replace the mode asked for. SetDisplayModeOfAspect skips it, as its modes come
  // from a fixed table.
  if (validate) mode = ValidateDisplayMode(mode);
  return dmSetNumber(this, mDisplayMode, mode, kOTrackDisplayModeId);
}

// Aspect ratio 0 gives mode 3, 1 gives 2 and 2 gives 1. Any other value, such as a missing aspect
// ratio outside this range, leaves the mode as it is.
void OTrack::SetDisplayModeOfAspect(int32_t aspectRatio) {
  static constexpr int32_t kModeOfAspect[] = {3, 2, 1};
  if (aspectRatio >= 0 && aspectRatio < int32_t(std::size(kModeOfAspect)))
    SetDisplayMode(kModeOfAspect[aspectRatio], false);
}

// Passes the new aspect ratio on to the sub-picture streams too. The loop counts stream numbers
// from 1 up to the stream count, not list places, and skips a number that no stream has.
void OTrack::OnAspectRatioChanged(int32_t aspectRatio) {
  SetDisplayModeOfAspect(aspectRatio);
  for (int16_t number = 1; number <= GetSubPicStreamCount(); ++number)
    if (OSubPicStream* stream = GetSubPicStream(number)) stream->SetDefaultDisplayMode(aspectRatio);
}

// ValidateMultiplexed has the last word on the flag. Only a real change goes on to the hook, the
// notice and the dirty mark; DescendantChanged calls this for nearly every change below the track,
// so the early return spares those repeated calls. The flag is stored before the hook runs.
bool OTrack::SetMultiplexed(bool multiplexed) {
  const uint8_t flag = ValidateMultiplexed(multiplexed) ? 1 : 0;
  if (flag == mMultiplexed) return false;
  mMultiplexed = flag;
  OnMultiplexedChanged();
  Notify(int32_t(kOTrackMultiplexedId), 0, 0);
  MakeDirty(kOTrackMultiplexedId);
  return true;
}

// ---- the main stream and the track's times ----------------------------------------------------

namespace {

// 00:00:00:00 at 30 frames a second: the times of a track without plays.
CTimecode TrackZero() { return CTimecode(0, 0, 0, 0, kFrameType30); }

}  // namespace

// Answers only for a main stream that is a video stream, and then with the data of its first play.
// No stream, another kind of stream or no play gives null.
ooObj* OTrack::GetVideoData() {
  ODataStream* main = GetMainStream();
  if (!main || !main->IsInstanceOf(kOVideoStreamClassId)) return nullptr;
  OPlayReference* first = main->GetFirstPlay();
  return first ? first->GetData() : nullptr;
}

int32_t OTrack::GetResolution() {
  ODataFace* data = ooFaceOf<ODataFace>(GetMainData(), kODataFileClassId);
  return data ? int32_t(data->GetResolution()) : kResolutionNone;
}

// Main data that is not MPEG video gives 0, the same value as a real aspect ratio of 0, so callers
// cannot tell the two apart.
int32_t OTrack::GetAspectRatio() {
  auto* video = dynamic_cast<OMpegVideo*>(GetMainData());
  return video ? video->GetAspectRatio() : 0;
}

// The frame type is read from the start time of the main data; without data it is
// kFrameTypeUnchanged.
int32_t OTrack::GetFrameType() {
  ODataFace* data = ooFaceOf<ODataFace>(GetMainData(), kODataFileClassId);
  return data ? int32_t(data->GetStartTime().GetFrameType()) : int32_t(kFrameTypeUnchanged);
}

// The track starts where the first play of its main stream starts, in the time the play reports
// relative to the video. GetDataStartTime asks the same play for the start within its data.
CTimecode OTrack::GetStartTime() {
  ODataStream* main = GetMainStream();
  OPlayReference* first = main ? main->GetFirstPlay() : nullptr;
  return first ? first->GetStartTimeToVideo() : TrackZero();
}

CTimecode OTrack::GetDataStartTime() {
  ODataStream* main = GetMainStream();
  OPlayReference* first = main ? main->GetFirstPlay() : nullptr;
  return first ? first->GetDataStartTime() : TrackZero();
}

// The distance between the first play's two start times: if it starts at 10 seconds relative to
// the video and its own start time is 4 seconds, the offset is 6.
CTimecode OTrack::GetVideoOffset() {
  ODataStream* main = GetMainStream();
  OPlayReference* first = main ? main->GetFirstPlay() : nullptr;
  return first ? first->GetStartTimeToVideo() - first->GetStartTime() : TrackZero();
}

CTimecode OTrack::GetEndTime() {
  ODataStream* main = GetMainStream();
  return main ? main->GetEndTime() : TrackZero();
}

// Compares the main stream with all audio and sub-picture streams. A stream that reports no origin
// is passed over: origins of 5 and 2 seconds and one stream without give 2. The optional keeps
// "none found yet" apart from a real origin of zero.
CTimecode OTrack::GetEarliestDataOrigin() {
  std::optional<CTimecode> earliest;
  const auto consider = [&](ooObj* object) {
    CTimecode origin;
    auto* stream = dynamic_cast<ODataStream*>(object);
    if (stream && stream->GetDataOrigin(origin) && (!earliest || origin < *earliest)) earliest = origin;
  };
  consider(GetMainStream());
  // The casts give both lists one common type, which the braced list needs.
  for (ooList* list :
       {static_cast<ooList*>(GetAudioStreamList()), static_cast<ooList*>(GetSubPicStreamList())})
    for (int32_t i = 0, count = dmCount(list); i < count; ++i) consider(list->GetObjectAt(i));
  return earliest ? *earliest : TrackZero();
}

// Brings a time into the track's range. For a track from 10 to 60 seconds, 5 becomes 10, 70
// becomes 60 and 30 stays.
CTimecode OTrack::ConvertTime(const CTimecode& time) {
  CTimecode start = GetStartTime();
  // The start takes on the frame type of the time before they are compared, so a time before the
  // track comes back in the caller's frame type.
  start.SetFrameType(time.GetFrameType());
  if (time < start) return start;
  const CTimecode end = GetEndTime();
  return time > end ? end : time;
}

// Only an image stream as main stream can supply a duration; otherwise the answer is false and
// duration is left untouched.
bool OTrack::GetTrackDuration(CDuration& duration) {
  auto* image = dynamic_cast<OImageStream*>(GetMainStream());
  return image && image->GetTrackDuration(duration);
}

// Times map to themselves here, and the mapping always succeeds.
bool OTrack::MapTime(ooObj*, ooObj*, const CTimecode& in, CTimecode& out) {
  out = in;
  return true;
}

// No snapping here: the time goes unchanged both into out and into the result.
CTimecode OTrack::SnapTime(CTimecode& out, const CTimecode& in, int32_t) {
  out = in;
  return out;
}

void OTrack::ConvertToDropFrame() { UpdateTimes(); }

// ---- icon, children and changes below the track --------------------------------------------------

OIcon* OTrack::GetIcon() {
  OScene* first = GetFirstScene();
  return first ? first->GetIcon() : nullptr;
}

// Asks the same first scene as GetIcon, so the two answers rest on the same object; a track
// without scenes has no icon.
bool OTrack::HasIcon() {
  OScene* first = GetFirstScene();
  return first && first->HasIcon();
}

// The only child made here is a highlight play, and the highlight stream makes it. If the track
// has no highlight stream, none is created and the result is null.
ooObj* OTrack::CreateChild(int32_t classId) {
  if (classId != kOHighlightPlayClassId) return nullptr;
  OHighlightStream* highlights = GetHighlightStream();
  return highlights ? highlights->CreateChild(classId) : nullptr;
}

// A change below the track makes the multiplexed state out of date, so the flag is cleared. The
// base class hears of the change first, in every case.
void OTrack::DescendantChanged(ooObj* changed, uint32_t id) {
  OTrackAbstract::DescendantChanged(changed, id);
  // A change to the list of dependents leaves the flag alone.
  if (changed && changed == GetDependentsList()) return;
  SetMultiplexed(false);
}

// ---- listing texts and languages --------------------------------------------------------------------

bool OTrack::GetAudioListingText(int32_t n, MString& text) {
  // Listings count from 0 but stream numbers from 1: entry 0 shows stream 1. A missing stream
  // still gets a line of text.
  if (OAudioStream* stream = GetAudioStream(int16_t(n + 1)))
    text.Format(u"%d   %s", n, stream->GetLanguage());
  else
    text.Format(u"%d   No audio", n);
  return true;
}

bool OTrack::GetSubPicListingText(int32_t n, int32_t mask, MString& text) {
  OSubPicStream* stream = GetSubPicStream(int16_t(n + 1));
  if (!stream) {
    text.Format(u"%d   No subpicture", n);
    return true;
  }
  const int32_t mode = stream->GetDisplayMode();
  // A stream is listed when its mode shares a bit with the mask; mask 0 lists only mode 0. Mode 2
  // passes mask 3 (2 & 3 = 2) but not mask 1 (2 & 1 = 0). A missing stream was listed above
  // whatever the mask.
  if ((mode & mask) == 0 && (mask != 0 || mode != 0)) return false;
  text.Format(u"%d   %s   %s", n, stream->GetLanguage(), stream->GetDisplayModeText());
  return true;
}

// Adds each language once, in the order of first appearance: streams in English, French and
// English add two entries. The list is not cleared first, so languages the caller already put in
// are not added again.
void OTrack::CollectSubPicLanguages(MStringList& languages) {
  ooOrderedList* streams = GetSubPicStreamList();
  for (int32_t i = 0, count = dmCount(streams); i < count; ++i) {
    auto* stream = dmAt<OSubPicStream>(streams, i);
    if (!stream) continue;
    const MString language = stream->GetLanguage();
    bool listed = false;
    // GetHead and GetNext move a position kept in the list itself, so this walk has to end before
    // Add changes the list.
    for (MString* known = languages.GetHead(); known && !listed; known = languages.GetNext())
      listed = *known == language;
    if (!listed) languages.Add(language);
  }
}

// Starts from an empty list, so the size is the number of different languages.
int32_t OTrack::GetSubPicLanguageCount() {
  MStringList languages;
  CollectSubPicLanguages(languages);
  return languages.GetSize();
}

// ---- what a track without a main stream answers ------------------------------------------------------

OVideoPlay* OTrack::GetMainVideoPlay() { return nullptr; }
// While this is null, GetStartTime, GetDataStartTime, GetVideoOffset and GetEndTime answer
// TrackZero, and GetVideoData and GetPictureStream answer null.
ODataStream* OTrack::GetMainStream() { return nullptr; }
// While this is null, the drop type, resolution, aspect ratio and frame type fall back to their
// fixed answers.
ooObj* OTrack::GetMainData() { return nullptr; }
void OTrack::OpenDataFiles() {}
void OTrack::CloseDataFiles() {}
// Accepts the flag as asked. SetMultiplexed calls this before storing the flag and
// OnMultiplexedChanged right after.
bool OTrack::ValidateMultiplexed(bool multiplexed) { return multiplexed; }
void OTrack::OnMultiplexedChanged() {}
bool OTrack::HasLine21(bool, bool) { return false; }
