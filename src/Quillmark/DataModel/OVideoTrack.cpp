// Video tracks: member table, the main video stream and the story and
// angle lists with their reads.
#include "OVideoTrack.h"

#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "dmKeyedList.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

// Describes what a video track stores and gives access to its main video stream, stories and
// angles. Each list has one shape, used both when a new track prepares it and when a getter
// reaches it, so both routes agree on element class and Stream Number key. The getters make a
// missing part, so even a count or an index lookup can change the track.
constexpr dmListShape kStories{kOStoryClassId, kListShortKey, kOStreamNumberId};
constexpr dmListShape kAngles{kOAngleClassId, kListShortKey, kOStreamNumberId};

}  // namespace

ooClassRegistration OVideoTrack::sClass(kOVideoTrackClassId, kOTrackClassId, "OVideoTrack", "Video Track",
                                        OVideoTrack::New);

DM_DEFINE_PERSISTENT(OVideoTrack, OTrack, kOVideoTrackClassId)

CZuzRecordMember* OVideoTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each entry pairs a field's offset with a data type that must fit its width: mDivx is one byte,
  // mDivxInterval four. The list handles name the list class; the class of their elements comes
  // from kStories and kAngles.
  own.Handle(ZUZ_FIELD_OFFSET(OVideoTrack, mVideoStream), kOVideoTrackVideoStreamId, "Video Stream",
             kOMainVideoStreamClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVideoTrack, mStories), kOVideoTrackStoriesId, "Stories",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVideoTrack, mAngles), kOVideoTrackAnglesId, "Angles", kooOrderedListClassId)
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVideoTrack, mDivx), kOVideoTrackDivxId, "Divx")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OVideoTrack, mDivxInterval), kOVideoTrackDivxIntervalId,
             "Divx Interval");
  return dmFinishMetaClass<OTrack>(sClass, own.Take(), members, classId);
}

// The base defaults come first, then the track's own. The main video stream is not made here but
// on the first GetMainVideoStream.
void OVideoTrack::InitNew() {
  OTrack::InitNew();
  mDivx = 0;
  mDivxInterval = 2;
  dmPrepareKeyedList(this, mStories, kStories);
  dmPrepareKeyedList(this, mAngles, kAngles);
}

OMainVideoStream* OVideoTrack::GetMainVideoStream() {
  return dmReachPart<OMainVideoStream>(this, mVideoStream, kOMainVideoStreamClassId);
}

// Lets code that knows only OTrack reach the main video stream, with the same making on demand.
ODataStream* OVideoTrack::GetMainStream() { return GetMainVideoStream(); }

ooOrderedList* OVideoTrack::GetStoryList() { return dmReachKeyedList(this, mStories, kStories); }
ooOrderedList* OVideoTrack::GetAngleList() { return dmReachKeyedList(this, mAngles, kAngles); }
int32_t OVideoTrack::GetStoryCount() { return dmCount(GetStoryList()); }
int32_t OVideoTrack::GetAngleCount() { return dmCount(GetAngleList()); }

// Looks up by Stream Number, not by position: with stories numbered 1, 2 and 3, GetStory(2) finds
// the one at index 1. The cast keeps a null result null.
OStory* OVideoTrack::GetStory(int32_t number) {
  return dynamic_cast<OStory*>(
      dmFindKeyed(GetStoryList(), kOStreamNumberId, number, true, kdmKeyEqual, true));
}

OAngle* OVideoTrack::GetAngle(int32_t number) {
  return dynamic_cast<OAngle*>(
      dmFindKeyed(GetAngleList(), kOStreamNumberId, number, true, kdmKeyEqual, true));
}

ooIterator* OVideoTrack::GetStoryIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetStoryList(), key, forward, start);
}

ooIterator* OVideoTrack::GetAngleIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetAngleList(), key, forward, start);
}

int32_t OVideoTrack::GetStoryIndex(OStory* story) {
  ooOrderedList* list = GetStoryList();
  // A null story or list gives -1 without a search.
  return list && story ? list->IndexOf(story) : -1;
}

int32_t OVideoTrack::GetAngleIndex(OAngle* angle) {
  ooOrderedList* list = GetAngleList();
  return list && angle ? list->IndexOf(angle) : -1;
}
