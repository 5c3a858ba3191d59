// Still, slide-show, still-show and still-menu streams: registration and
// the plays each kind takes.
#include "OStillStream.h"

#include "OStill.h"
#include "OTrack.h"
#include "OTrackPlay.h"
#include "dmListReads.h"
#include "dmMemberChain.h"

#include "ooObjectCache.h"

#include "ZuzPersist.h"

#include <vector>

ooClassRegistration OStillStream::sClass(kOStillStreamClassId, kOImageStreamClassId, "OStillStream",
                                         "Still Stream", OStillStream::New);
ooClassRegistration OSlideShowStream::sClass(kOSlideShowStreamClassId, kOStillStreamClassId,
                                             "OSlideShowStream", "Slide Show Stream", OSlideShowStream::New);
ooClassRegistration OStillShowStream::sClass(kOStillShowStreamClassId, kOSlideShowStreamClassId,
                                             "OStillShowStream", "Still Show Stream", OStillShowStream::New);
ooClassRegistration OStillMenuStream::sClass(kOStillMenuStreamClassId, kOStillStreamClassId,
                                             "OStillMenuStream", "Still Menu Stream", OStillMenuStream::New);

DM_DEFINE_PERSISTENT(OStillStream, OImageStream, kOStillStreamClassId)
DM_DEFINE_PERSISTENT(OSlideShowStream, OStillStream, kOSlideShowStreamClassId)
DM_DEFINE_PERSISTENT(OStillShowStream, OSlideShowStream, kOStillShowStreamClassId)
DM_DEFINE_PERSISTENT(OStillMenuStream, OStillStream, kOStillMenuStreamClassId)

OStillStream::OStillStream() { SetObjectClassId(kOStillPlayClassId); }

CZuzRecordMember* OStillStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OImageStream>(sClass, nullptr, members, classId);
}

namespace {

CTimecode ZeroAt(frame_type_t type) { return CTimecode(0, 0, 0, 0, type); }
CTimecode OneFrameAt(frame_type_t type) { return ZeroAt(type) + 1; }

// The plays of the stream in their order, each held while the caller
// moves them (a move re-sorts the stream under the walk).
std::vector<TZuzSwizzler<OPlayReference>> HoldPlays(ODataStream& stream) {
  std::vector<TZuzSwizzler<OPlayReference>> plays;
  for (int32_t i = 0, count = dmCount(&stream); i < count; ++i)
    if (auto* play = dmAt<OPlayReference>(&stream, i)) plays.emplace_back(play);
  return plays;
}

// The start in the video and the length of the span, without checks; the
// play's start within its data stays.
void Apply(OPlayReference* play, const CDuration& span) {
  play->SetStartTimeToVideo(span.GetStartTime(), false);
  play->SetDuration(span.GetDuration(), false);
}

// The length of every still of a still show: 13 frames at 25 frames a
// second, 15 at 30; other frame types keep the length given.
CTimecode FixedStillLength(frame_type_t type, const CTimecode& length) {
  if (type == kFrameType25) return ZeroAt(type) + 13;
  if (type == kFrameType30) return ZeroAt(type) + 15;
  return length;
}

}  // namespace

// ---- still stream ----------------------------------------------------------------------------------

bool OStillStream::AcceptsData(int32_t classId, int32_t, CTimecode&) {
  return classId == kOStillClassId || classId == kOYuvStillClassId || classId == kOMpiStillClassId;
}

OPlayReference* OStillStream::CreatePlay(ooObj*) { return OStillPlay::Create(); }

// Stills lie end to end from the start, so a new one may stand after the
// span the stream covers: only the data stream's check applies.
bool OStillStream::CheckPlay(OPlayReference* play) { return ODataStream::CheckPlay(play); }

void OStillStream::PlayAdded(OPlayReference* play) {
  OImageStream::PlayAdded(play);
  if (OTrack* track = GetTrack()) track->RefreshScenes();
}

void OStillStream::PlayRemoved(OPlayReference* play) {
  if (!play) return;
  const CTimecode removedStart = play->GetStartTimeToVideo();
  const CTimecode length = play->GetDuration();
  for (auto& later : HoldPlays(*this))
    if (later->GetStartTimeToVideo() > removedStart)
      later->SetStartTimeToVideo(later->GetStartTimeToVideo() - length, false);
}

bool OStillStream::GetValidDuration(CDuration& duration) {
  OPlayReference* first = GetFirstPlay();
  OPlayReference* last = GetLastPlay();
  if (!first || !last) return false;
  // From the first still's start to the last one's end, also when the
  // first does not start at 00:00:00:00.
  duration = first->GetVideoDurationRecord();
  duration.SetDuration((last->GetStartTimeToVideo() + last->GetDuration()) - first->GetStartTimeToVideo());
  return true;
}

int32_t OStillStream::GetDataSize() { return 140 * GetPlayCount(); }

OSlideShowStream::OSlideShowStream() { SetObjectClassId(kOSlideShowPlayClassId); }

CZuzRecordMember* OSlideShowStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillStream>(sClass, nullptr, members, classId);
}

// ---- slide-show stream -----------------------------------------------------------------------------

void OSlideShowStream::PlacePlay(OPlayReference* play, const CDuration& range) {
  if (!play) return;
  CDuration wanted(range);
  // Only the length changes when the start stays.
  const bool same = wanted.GetStartTime() == play->GetStartTimeToVideo();
  CTimecode t = ZeroAt(play->GetStartTime().GetFrameType());
  bool placed = false;
  for (auto& held : HoldPlays(*this)) {
    OPlayReference* p = held.Get();
    CDuration r = p->GetDurationRecord();
    if (same) {
      r.SetStartTime(t);
      if (p == play) {
        r.SetDuration(wanted.GetDuration());
        placed = true;
      } else {
        r.SetDuration(AdjustDuration(r, wanted).GetDuration());
      }
      Apply(p, r);
      t = t + r.GetDuration();
      continue;
    }
    // The moving play takes the slot in which its wanted start falls.
    if (!placed && wanted.GetStartTime() >= t && wanted.GetStartTime() < t + p->GetDuration()) {
      wanted.SetStartTime(t);
      Apply(play, wanted);
      placed = true;
      t = t + wanted.GetDuration();
    }
    if (p == play) continue;
    r.SetStartTime(t);
    r.SetDuration(AdjustDuration(r, wanted).GetDuration());
    Apply(p, r);
    t = t + r.GetDuration();
  }
  if (placed) return;
  wanted.SetStartTime(t);
  Apply(play, wanted);
}

CDuration OSlideShowStream::AdjustDuration(const CDuration& own, const CDuration&) { return own; }

OPlayReference* OSlideShowStream::CreatePlay(ooObj*) {
  // Kept while the last play is looked up (a look-up may hold another).
  TZuzSwizzler<OPlayReference> play(OSlideShowPlay::Create());
  if (!play) return nullptr;
  if (OPlayReference* last = GetLastPlay()) {
    play->SetDuration(last->GetDuration(), false);
    play->SetDropType(last->GetDropType());
  }
  return dynamic_cast<OPlayReference*>(ooObjectHolder::Hold(play.Get()));
}

bool OSlideShowStream::CheckPlay(OPlayReference* play) {
  if (!OStillStream::CheckPlay(play)) return false;
  const frame_type_t type = play->GetStartTime().GetFrameType();
  CTimecode start = ZeroAt(type);
  if (OPlayReference* covering = GetPlayAt(play->GetStartTimeToVideo())) {
    start = covering->GetStartTimeToVideo();
  } else if (OPlayReference* last = GetLastPlay()) {
    start = last->GetEndTimeToVideo() + 1;
  }
  play->SetStartTimeToVideo(start, true);
  return true;
}

void OSlideShowStream::PlayAdded(OPlayReference* play) {
  OStillStream::PlayAdded(play);
  if (!play) return;
  // The later slides move on behind the new one in their order, also when
  // the refresh above refused the new slide's length. Asking each later
  // slide to start behind its own end instead would put a slide behind a
  // shorter one that followed it.
  PlacePlay(play, play->GetVideoDurationRecord());
}

// A dropped still always goes in as a new slide, never onto the slide at
// the time.
OPlayReference* OSlideShowStream::DropData(int32_t classId, int32_t objectId, const CTimecode& time) {
  CTimecode t(time);
  if (!AcceptsData(classId, objectId, t)) return nullptr;
  ooObj* object = ooObj::FindObject(GetDatabase(), classId, objectId, true);
  return object ? InsertPlay(object, t, true, true) : nullptr;
}

OStillShowStream::OStillShowStream() { SetObjectClassId(kOStillShowPlayClassId); }

CZuzRecordMember* OStillShowStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OSlideShowStream>(sClass, nullptr, members, classId);
}

// ---- still-show stream -----------------------------------------------------------------------------

void OStillShowStream::PlacePlay(OPlayReference* play, const CDuration& range) {
  if (!play) return;
  CDuration fixed(range);
  fixed.SetDuration(FixedStillLength(play->GetStartTimeToVideo().GetFrameType(), range.GetDuration()));
  OSlideShowStream::PlacePlay(play, fixed);
}

CDuration OStillShowStream::AdjustDuration(const CDuration&, const CDuration& changed) { return changed; }

OPlayReference* OStillShowStream::CreatePlay(ooObj*) { return OStillShowPlay::Create(); }

bool OStillShowStream::CheckPlay(OPlayReference* play) {
  if (!OSlideShowStream::CheckPlay(play)) return false;
  play->SetDuration(FixedStillLength(play->GetStartTimeToVideo().GetFrameType(), play->GetDuration()), true);
  return true;
}

OStillMenuStream::OStillMenuStream() { SetObjectClassId(kOStillMenuPlayClassId); }

CZuzRecordMember* OStillMenuStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OStillStream>(sClass, nullptr, members, classId);
}

// ---- still-menu stream -----------------------------------------------------------------------------

OPlayReference* OStillMenuStream::CreatePlay(ooObj*) { return OStillMenuPlay::Create(); }

bool OStillMenuStream::CheckData(ooObj* data, CTimecode& time) {
  return OStillStream::CheckData(data, time) && GetCount() == 0;
}

// The one still of a menu covers its first frame, at the start.
bool OStillMenuStream::CheckPlay(OPlayReference* play) {
  if (!OStillStream::CheckPlay(play) || GetCount() != 0) return false;
  const frame_type_t type = play->GetStartTime().GetFrameType();
  play->SetStartTimeToVideo(ZeroAt(type), true);
  play->SetDuration(OneFrameAt(type), true);
  return true;
}
