// Still tracks: the still stream member and the stream each kind makes.
#include "OStillTrack.h"

#include "OStillStream.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooDataModelFaces.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"

// Defines the still tracks, whose pictures sit in one persistent stream member held by the base
// class. The three kinds override GetStillStream and hand their own stream class to
// ReachStillStream, which makes the stream on first use and commits the project. Main stream, main
// data, size, scene check and property rows all go through that virtual call, so a plain query on
// a kind can create and store a stream. New tracks come from MakeTrackFor, which names the track,
// puts it in the folder and then inserts the first play. The kinds differ further in how they map
// or snap times and in whether they refuse audio.
ooClassRegistration OStillTrack::sClass(kOStillTrackClassId, kOTrackClassId, "OStillTrack", "Still Track",
                                        OStillTrack::New);
ooClassRegistration OStillShowTrack::sClass(kOStillShowTrackClassId, kOStillTrackClassId, "OStillShowTrack",
                                            "Still Show Track", OStillShowTrack::New);
ooClassRegistration OSlideShowTrack::sClass(kOSlideShowTrackClassId, kOStillTrackClassId, "OSlideShowTrack",
                                            "Slide Show Track", OSlideShowTrack::New);
ooClassRegistration OStillMenuTrack::sClass(kOStillMenuTrackClassId, kOStillShowTrackClassId,
                                            "OStillMenuTrack", "Still Menu Track", OStillMenuTrack::New);

DM_DEFINE_PERSISTENT(OStillTrack, OTrack, kOStillTrackClassId)
DM_DEFINE_PERSISTENT(OStillShowTrack, OStillTrack, kOStillShowTrackClassId)
DM_DEFINE_PERSISTENT(OSlideShowTrack, OStillTrack, kOSlideShowTrackClassId)
DM_DEFINE_PERSISTENT(OStillMenuTrack, OStillShowTrack, kOStillMenuTrackClassId)

CZuzRecordMember* OStillTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Maybe(ZUZ_FIELD_OFFSET(OStillTrack, mStillStream), kOStillTrackStillStreamId, "Still Stream",
            kOStillStreamClassId);
  return dmFinishMetaClass<OTrack>(sClass, own.Take(), members, classId);
}

CZuzRecordMember* OStillShowTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  // This kind adds no record member of its own, hence the null chain; the still stream field comes
  // from the OStillTrack table.
  sClass.Begin();
  return dmFinishMetaClass<OStillTrack>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OSlideShowTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillTrack>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OStillMenuTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // The template argument has to be the direct base, here OStillShowTrack, in step with the parent
  // id in the registration and with DM_DEFINE_PERSISTENT above.
  return dmFinishMetaClass<OStillShowTrack>(sClass, nullptr, members, classId);
}

namespace {

// A new track of the kind for the still: named "<asset>-t" (made unique),
// added to the folder, with one play of the still at 00:00:00:00 in the
// still's frame type; the still's project is committed. Held.
template <class Track>
Track* MakeTrackFor(int32_t classId, OTrackGroup* folder, ooObj* data) {
  // The same object is needed in two roles: as an element for its name and as a data face for its
  // frame type. If either cast fails, or the folder is null, the function returns before it
  // creates anything.
  auto* asset = dynamic_cast<OElement*>(data);
  ODataFace* face = ooFaceOf<ODataFace>(data, kODataFileClassId);
  if (!folder || !asset || !face) return nullptr;
  TZuzSwizzler<Track> track(dynamic_cast<Track*>(ooObj::CreateHeld(classId)));
  if (!track) return nullptr;
  MString name;
  name.Format(u"%s-t", dmNameOf(asset));
  track->SetName(name.view(), true, false);
  // The track joins the folder before its stream is asked for, because making the stream commits
  // whatever database the track reports at that moment.
  folder->AddTrack(track.Get());
  if (OStillStream* stream = track->GetStillStream()) {
    const CTimecode start(0, 0, 0, 0, face->GetStartTime().GetFrameType());
    TZuzSwizzler<OPlayReference> play(stream->InsertPlay(data, start, true, true));
  }
  if (CZuzDatabaseBase* database = data->GetDatabase()) ooObj::CommitDatabase(database);
  // The local swizzler ends with this function, so the track is passed to the object holder to
  // outlive it. The caller should take its own reference before another held object is returned.
  return dynamic_cast<Track*>(ooObjectHolder::Hold(track.Get()));
}

// A still track shows a sub-picture only from its display start on, with
// no stop, fade, scroll or wipe: false (with the text naming the asset)
// otherwise.
bool RefusesTimedSubPic(OTrack* track, ooObj* data, const char16_t* text) {
  // Data that is null or not a sub-picture is not refused here. HasEffects skips the first
  // command, so a lone display start passes, while a start followed by a stop or a fade is
  // refused. The text must contain one %s for the asset's name.
  auto* subPic = dynamic_cast<OSubPic*>(data);
  if (!subPic || (!subPic->HasDisplayStop() && !subPic->HasEffects())) return false;
  MString message;
  message.Format(text, dmNameOf(subPic));
  CMessageAction::Error(track, message.c_str());
  return true;
}

}  // namespace

// ---- still track ----------------------------------------------------------------------------------

// The kind's stream made on first use is committed with the track's
// project at once.
OStillStream* OStillTrack::ReachStillStream(int32_t classId) {
  return dynamic_cast<OStillStream*>(dmReachOwned(this, mStillStream, classId, [this](ooObj*) {
    if (CZuzDatabaseBase* database = GetDatabase()) CommitDatabase(database);
  }));
}

// Walks the folder depth first and calls GetStillStream for its side effect, dropping the result.
// A null folder gives a null list, so the loop relies on dmCount returning 0 for it.
void OStillTrack::MakeMissingStillStreams(OTrackGroup* folder) {
  ooOrderedList* list = folder ? folder->GetTrackList() : nullptr;
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    ooObj* child = list->GetObjectAt(i);
    if (auto* inner = dynamic_cast<OTrackGroup*>(child))
      MakeMissingStillStreams(inner);
    else if (auto* track = dynamic_cast<OStillTrack*>(child))
      track->GetStillStream();
  }
}

// Loads the stored stream and makes none; the kinds override this to create theirs.
OStillStream* OStillTrack::GetStillStream() { return dynamic_cast<OStillStream*>(dmLoadOwned(mStillStream)); }
ODataStream* OStillTrack::GetMainStream() { return GetStillStream(); }

// Null when there is no stream or the stream has no play yet.
ooObj* OStillTrack::GetMainData() {
  OStillStream* stream = GetStillStream();
  OPlayReference* first = stream ? stream->GetFirstPlay() : nullptr;
  return first ? first->GetData() : nullptr;
}

// The multiplexed figure already covers the stills, so they are added just for an estimate. With
// 300 from the base and 420 for the stills, the result is 300 once multiplexed and 720 before. A
// multiplexed track whose base size is 0 falls back to the estimate.
int32_t OStillTrack::GetDataSize() {
  const int32_t streams = OTrack::GetDataSize();
  if (IsMultiplexed() && streams > 0) return streams;
  OStillStream* stills = GetStillStream();
  return streams + (stills ? stills->GetDataSize() : 0);
}

// The size is in thousands of bytes. It is widened before the multiplication because 3,000,000
// times 1000 would overflow 32 bits.
uint64_t OStillTrack::GetDataBytes() { return uint64_t(int64_t(GetDataSize()) * 1000); }
uint64_t OStillTrack::GetRequiredDiskSpace() { return GetDataBytes(); }

// Audio under stills is never synchronised with a video.
void OStillTrack::OnAudioStreamAdded(OAudioStream* stream) {
  // The multiplexed flag is cleared even for a null stream, which sends GetDataSize back to its
  // estimate.
  if (stream) stream->SetSynchronization(0);
  SetMultiplexed(false);
}

// One scene at most, and only once a still is there.
bool OStillTrack::PrepareScene(OScene* scene, bool flag) {
  // The count is tested first, so the base does not prepare anything when a scene already exists.
  if (GetSceneCount() != 0 || !OTrack::PrepareScene(scene, flag)) return false;
  OStillStream* stream = GetStillStream();
  return stream && stream->GetFirstPlay();
}

void OStillTrack::AddPropertyEntry(CPropertyEntry* group) {
  OTrack::AddPropertyEntry(group);
  // For the three kinds this call creates a missing stream, so building the property rows can
  // commit the project.
  if (group) group->AddEntry(GetStillStream(), kOStillTrackStillStreamId, PropertyKind("list"), false);
}

// ---- still-show track -----------------------------------------------------------------------------

OStillShowTrack* OStillShowTrack::CreateForData(OTrackGroup* folder, ooObj* data) {
  return MakeTrackFor<OStillShowTrack>(kOStillShowTrackClassId, folder, data);
}

OStillStream* OStillShowTrack::GetStillStream() { return ReachStillStream(kOStillShowStreamClassId); }
void OStillShowTrack::SaveLanguageSettings() { SaveSubPicLanguageSettings(); }
void OStillShowTrack::ApplyLanguageSettings() { ApplySubPicLanguageSettings(); }

bool OStillShowTrack::CanAddAudioStream(OAudioStream*) {
  CMessageAction::Error(this, u"Still show track shall not have audio stream.");
  return false;
}

// Time passes through unchanged. On refusal out is left untouched, so callers must look at the
// result before using it.
bool OStillShowTrack::MapTime(ooObj*, ooObj* to, const CTimecode& in, CTimecode& out) {
  if (RefusesTimedSubPic(
          this, to,
          u"Subpicture(%s) of still-show track shall not have fade, scroll, wipe and display stop."))
    return false;
  out = in;
  return true;
}

// ---- slide-show track -----------------------------------------------------------------------------

OSlideShowTrack* OSlideShowTrack::CreateForData(OTrackGroup* folder, ooObj* data) {
  return MakeTrackFor<OSlideShowTrack>(kOSlideShowTrackClassId, folder, data);
}

OStillStream* OSlideShowTrack::GetStillStream() { return ReachStillStream(kOSlideShowStreamClassId); }

// A time on a slide snaps to the slide's start.
CTimecode OSlideShowTrack::SnapTime(CTimecode& out, const CTimecode& in, int32_t) {
  // For a slide that starts at 00:00:05:00, a time of 00:00:07:12 gives 00:00:05:00. Where no play
  // covers the time, or there is no stream, the time is returned as it came.
  ODataStream* stream = GetMainStream();
  OPlayReference* play = stream ? stream->GetPlayAt(in) : nullptr;
  out = play ? play->GetStartTimeToVideo() : in;
  return out;
}

// ---- still-menu track -----------------------------------------------------------------------------

OStillMenuTrack* OStillMenuTrack::CreateForData(OTrackGroup* folder, ooObj* data) {
  return MakeTrackFor<OStillMenuTrack>(kOStillMenuTrackClassId, folder, data);
}

OStillStream* OStillMenuTrack::GetStillStream() { return ReachStillStream(kOStillMenuStreamClassId); }

bool OStillMenuTrack::CanAddAudioStream(OAudioStream*) {
  CMessageAction::Error(this, u"Menu track shall not have audio stream.");
  return false;
}

// A menu's sub-picture stands at 00:00:00:00 whatever time is asked.
bool OStillMenuTrack::MapTime(ooObj* from, ooObj* to, const CTimecode& in, CTimecode& out) {
  // The source counts as several sub-pictures when it is a list with more than one entry. This
  // test comes before the effects test, so one call reports one error at most.
  if (dmCount(dynamic_cast<ooList*>(from)) > 1) {
    CMessageAction::Error(this, u"Menu track should have one subpicture.");
    return false;
  }
  if (RefusesTimedSubPic(this, to,
                         u"Subpicture(%s) of menu track shall not have fade, scroll, wipe and display stop."))
    return false;
  // Only the frame type of the asked time survives, so the zero timecode still matches the
  // caller's frame rate.
  out = CTimecode(0, 0, 0, 0, in.GetFrameType());
  return true;
}

CTimecode OStillMenuTrack::SnapTime(CTimecode& out, const CTimecode& in, int32_t) {
  out = CTimecode(0, 0, 0, 0, in.GetFrameType());
  return out;
}
