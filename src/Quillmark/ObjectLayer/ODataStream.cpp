// Data streams: the sorted plays of a stream, their look-ups by time and
// the insertion, cutting and shifting of plays.
#include "ODataStream.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooKey.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"
#include "ZuzRecordMember.h"

#include <memory>
#include <vector>

namespace {

// Relations of a key (a value below, equal to or above the key's).
constexpr uint32_t kBelow = 1;
constexpr uint32_t kAbove = 4;
// The bits combine: kBelow (1) plus equal (2) makes 3.
constexpr uint32_t kBelowOrEqual = 3;

// The compatibility check of the first play's data with a data item. A
// first play without data (legal: plays are added without data, and a
// pasted play may still be waiting for its link) counts as compatible.
bool FirstDataCompatible(OPlayReference* first, ODataFace* other) {
  ODataFace* data = first ? first->GetDataFace() : nullptr;
  if (!data || !other) return true;
  return data->IsCompatible(other, true);
}

}  // namespace

ooClassRegistration ODataStream::sClass(kODataStreamClassId, kooOrderedListClassId, "ODataStream",
                                        "Data Stream", ODataStream::New);

// A stream is also made while it is loaded, on whatever thread reads it:
// its settings are stored as they are, without marking a change.
ODataStream::ODataStream() {
  SetObjectClassId(kOPlayReferenceClassId);
  // Plays are sorted by a double under the start time id. Find builds its key with the same id and
  // type, so a change here must be made there too.
  mListClassId = kListDoubleKey;
  mListTag = int32_t(kOPlayStartTimeToVideoId);
  // Several plays may share one start time.
  SetUnique(false);
  mPaste = 1;
}

CZuzRecordMember* ODataStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooOrderedList::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ODataStream::Register() { sClass.table = InitMetaClass(nullptr, kODataStreamClassId); }

void ODataStream::Withdraw() { sClass.Withdraw(); }

void ODataStream::New(CZuzSwizzlerBase& result) { result.AssignObject(new ODataStream()); }

uint32_t ODataStream::GetClassID() const { return kODataStreamClassId; }

CZuzRecordMember* ODataStream::GetMetaClass() const { return sClass.table; }

// The list classes are answered here and everything else goes straight to ooObj, so this set of
// cases must follow the class's bases.
bool ODataStream::IsInstanceOf(int32_t classId) {
  switch (classId) {
    case kODataStreamClassId:
    case kooOrderedListClassId:
    case kooFlatListClassId:
    case kooListClassId:
    case kooBlobClassId:
      return true;
    default:
      return ooObj::IsInstanceOf(classId);
  }
}

ooObj* ODataStream::GetViewChild(int32_t index, int32_t) { return index == 0 ? this : nullptr; }

// True says that the child was a play; RemovePlay may still keep it when CanRemovePlay refuses.
bool ODataStream::RemoveChild(ooObj* child) {
  if (!child || !child->IsInstanceOf(kOPlayReferenceClassId)) return false;
  RemovePlay(dynamic_cast<OPlayReference*>(child));
  return true;
}

// ---- look-ups ------------------------------------------------------------------------------------

OPlayReference* ODataStream::Find(const CTimecode* time, uint32_t relation, bool forward) {
  // Without a time there is no key, and the direction alone picks the first or the last play. With
  // one, the relation limits the plays and the direction makes the nearest come first. The key is
  // declared before the iterator so that it is destroyed after it.
  std::unique_ptr<ooDoubleKey> key;
  if (time) {
    key = std::make_unique<ooDoubleKey>(kOPlayStartTimeToVideoId, double(*time));
    key->SetRelation(relation);
  }
  std::unique_ptr<ooIterator> walk(NewPlayIterator(key.get(), forward, -1));
  return dynamic_cast<OPlayReference*>(ooIterator::SafeCurrent(walk.get()));
}

// The relation is strict. With plays starting at 10, 20 and 30, the play before 20 is the one at
// 10 and the play after 20 is the one at 30.
OPlayReference* ODataStream::GetPlayBefore(const CTimecode& time) { return Find(&time, kBelow, false); }

OPlayReference* ODataStream::GetPlayAfter(const CTimecode& time) { return Find(&time, kAbove, true); }

OPlayReference* ODataStream::GetPlayAt(const CTimecode& time) {
  // Only the latest play starting at or before the time is tested, and its end counts as part of
  // it: a play from 50 to 99 is found at 99 but not at 100.
  OPlayReference* play = Find(&time, kBelowOrEqual, false);
  if (!play || play->GetEndTimeToVideo() < time) return nullptr;
  return play;
}

OPlayReference* ODataStream::GetFirstPlay() { return Find(nullptr, 0, true); }

OPlayReference* ODataStream::GetLastPlay() { return Find(nullptr, 0, false); }

// The neighbour is found by time and not by position, so plays that share this play's start are
// passed over.
OPlayReference* ODataStream::GetPlayBeforePlay(OPlayReference* play) {
  return play ? GetPlayBefore(play->GetStartTimeToVideo()) : nullptr;
}

OPlayReference* ODataStream::GetPlayAfterPlay(OPlayReference* play) {
  return play ? GetPlayAfter(play->GetStartTimeToVideo()) : nullptr;
}

ooIterator* ODataStream::NewPlayIterator(ooKey* key, bool forward, int32_t start) {
  return NewIterator(key, forward, start);
}

int32_t ODataStream::GetPlayCount() { return GetCount(); }

// ---- format ---------------------------------------------------------------------------------------

resolution_t ODataStream::GetResolution() {
  // The first play sets the format of the whole stream. An empty stream answers kResolutionNone,
  // which the checks take as "any resolution".
  OPlayReference* first = GetFirstPlay();
  return first ? first->GetResolution() : resolution_t(kResolutionNone);
}

// The value 2 means that there is no play to ask; CheckFormat and CheckPlay then accept either
// drop type.
drop_nondrop_t ODataStream::GetDropType() {
  OPlayReference* first = GetFirstPlay();
  return first ? first->GetDropType() : drop_nondrop_t(2);
}

CTimecode ODataStream::GetDropOrigin() {
  OPlayReference* first = GetFirstPlay();
  return first ? first->GetDropOrigin() : CTimecode(0, 0, 0, 0, kFrameType30);
}

CTimecode ODataStream::ToVideoTime(const CTimecode& time) { return time; }

CTimecode ODataStream::ToTrackTime(const CTimecode& time) { return time; }

bool ODataStream::CheckFormat(ooObj* data) {
  ODataFace* face = ooFaceOf<ODataFace>(data, kODataFileClassId);
  if (!face) return false;
  const int32_t resolution = GetResolution();
  const int32_t dropType = GetDropType();
  return (resolution == kResolutionNone || face->GetResolution() == resolution) &&
         (dropType == 2 || face->GetDropType() == dropType);
}

// The format is checked first. If a play already covers the time, that play alone decides through
// CanOverlap; the comparison with the first play's data is made only for a free time.
bool ODataStream::CheckData(ooObj* data, CTimecode& time) {
  if (!CheckFormat(data)) {
    CMessageAction::Error(nullptr, u"Resolution or Drop type doesn't match");
    return false;
  }
  if (OPlayReference* play = GetPlayAt(time)) return play->CanOverlap();
  return FirstDataCompatible(GetFirstPlay(), ooFaceOf<ODataFace>(data, kODataFileClassId));
}

// Only the first plays are compared, and an empty or missing stream is compatible with any other.
bool ODataStream::IsCompatibleWith(ODataStream* other) {
  OPlayReference* mine = GetFirstPlay();
  OPlayReference* theirs = other ? other->GetFirstPlay() : nullptr;
  if (!mine || !theirs) return true;
  return FirstDataCompatible(mine, theirs->GetDataFace());
}

// ---- plays in and out -------------------------------------------------------------------------------

bool ODataStream::AcceptsData(int32_t, int32_t, CTimecode&) { return false; }

void ODataStream::PlaysChanged() {}

// With this body InsertPlay ends with null after its checks, so a stream that takes data needs a
// CreatePlay of its own.
OPlayReference* ODataStream::CreatePlay(ooObj*) { return nullptr; }

void ODataStream::SetPlayStart(OPlayReference* play, const CTimecode& time) {
  if (play) play->SetStartTimeInTrack(time, true);
}

bool ODataStream::CanRemovePlay(OPlayReference*) { return true; }

void ODataStream::PlayRemoved(OPlayReference*) {}

OPlayReference* ODataStream::InsertPlay(ooObj* data, const CTimecode& time, bool check, bool notify) {
  ODataFace* face = ooFaceOf<ODataFace>(data, kODataFileClassId);
  if (!face) return nullptr;
  CTimecode c(time);
  // The copy takes the frame type of the data before any check, so that the look-ups and the new
  // play work with the same kind of time; the caller's time stays as it is.
  c.SetFrameType(face->GetStartTime().GetFrameType());
  if (check && !CheckData(data, c)) return nullptr;
  TZuzSwizzler<OPlayReference> play(CreatePlay(data));
  if (!play) return nullptr;
  // Data and start are set before AddPlay because CheckPlay reads the format and start from the
  // play, and the list sorts by start.
  play->SetData(data, true);
  play->SetStartTimeInTrack(c, true);
  if (AddPlay(play.Get(), check, notify)) {
    play->UpdateDuration();
    if (notify) PlaysChanged();
    // The local swizzler lets go on return, so the play is held once more for the caller.
    return dynamic_cast<OPlayReference*>(ooObjectHolder::Hold(play.Get()));
  }
  // A refused play gives up its link to the data before it is dropped.
  play->SetData(nullptr, true);
  return nullptr;
}

// Without notify the durations are not reapplied, so a caller that adds plays silently has to see
// to that itself.
bool ODataStream::AddPlay(OPlayReference* play, bool check, bool notify) {
  if (!play) return false;
  if (check && !CheckPlay(play)) return false;
  Add(play, true);
  if (notify) PlayAdded(play);
  return true;
}

bool ODataStream::CheckPlay(OPlayReference* play) {
  // A play without data takes over the stream's format, so that the comparison below passes. In an
  // empty stream it gets kResolutionNone and kNonDrop, since 2 is only the answer for "no play".
  // The play keeps these values even if it is refused further down.
  if (!play->GetData()) {
    play->SetResolution(GetResolution());
    const drop_nondrop_t dropType = GetDropType();
    play->SetDropType(dropType == 2 ? kNonDrop : dropType);
  }
  const int32_t resolution = GetResolution();
  const int32_t dropType = GetDropType();
  if ((resolution != kResolutionNone && resolution != play->GetResolution()) ||
      (dropType != 2 && dropType != play->GetDropType())) {
    CMessageAction::Error(nullptr, u"Drop type doesn't match");
    return false;
  }
  if (OPlayReference* at = GetPlayAt(play->GetStartTimeInTrack())) return at->CanOverlap();
  return true;
}

void ODataStream::PlayAdded(OPlayReference* play) {
  play->ReapplyDuration();
  // The earlier neighbour is now followed by a different play, so its duration has to be worked
  // out again as well.
  if (OPlayReference* before = GetPlayBefore(play->GetStartTimeToVideo())) before->ReapplyDuration();
}

void ODataStream::RemovePlay(OPlayReference* play) {
  if (!play || !CanRemovePlay(play)) return;
  // Holds the play until the end, because PlayRemoved still receives it after the list has let it
  // go.
  TZuzSwizzler<OPlayReference> held(play);
  play->SetData(nullptr, true);
  Remove(play, true);
  PlayRemoved(play);
}

OPlayReference* ODataStream::DropData(int32_t classId, int32_t objectId, const CTimecode& time) {
  // AcceptsData gets a changeable copy, and the look-up and insertion below use whatever time it
  // leaves there.
  CTimecode t(time);
  if (!AcceptsData(classId, objectId, t)) return nullptr;
  ooObj* object = ooObj::FindObject(GetDatabase(), classId, objectId, true);
  if (!object) return nullptr;
  // Data dropped on an existing play replaces that play's data and keeps its place; only a free
  // time leads to a new play.
  if (OPlayReference* play = GetPlayAt(t)) {
    if (!play->SetData(object, true)) return nullptr;
    play->UpdateDuration();
    return play;
  }
  return InsertPlay(object, t, true, true);
}

// ---- whole-stream operations ------------------------------------------------------------------------

namespace {

// The plays of the stream in start order, each held for the walk.
std::vector<TZuzSwizzler<OPlayReference>> TakePlays(ODataStream& stream) {
  std::vector<TZuzSwizzler<OPlayReference>> plays;
  std::unique_ptr<ooIterator> walk(stream.NewPlayIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (auto* play = dynamic_cast<OPlayReference*>(found)) plays.emplace_back(play);
  return plays;
}

}  // namespace

void ODataStream::CutBefore(const CTimecode& time) {
  // Taken first, so that each removal cannot make the walk skip a play.
  std::vector<TZuzSwizzler<OPlayReference>> plays = TakePlays(*this);
  // Plays starting at or after the time stay, plays ending at or before it go, and a play across
  // it is shortened at the front.
  for (auto at = plays.rbegin(); at != plays.rend(); ++at) {
    OPlayReference* p = at->Get();
    if (!(p->GetStartTimeToVideo() < time)) continue;
    if (p->GetEndTimeToVideo() <= time) {
      RemovePlay(p);
      continue;
    }
    // The old start is read before it is overwritten, since the data start must advance by the
    // same distance. For a play at 100 with data start 10, a cut at 150 gives start 150 and data
    // start 10 + 150 - 100 = 60.
    const CTimecode s = p->GetStartTimeToVideo();
    if (!p->SetStartTimeToVideo(time, true)) {
      RemovePlay(p);
      continue;
    }
    // If the data start cannot follow, the play is removed, because it would otherwise show the
    // wrong part of its data.
    if (!p->SetStartTime((p->GetStartTime() + time) - s, true)) RemovePlay(p);
  }
}

void ODataStream::CutAfter(const CTimecode& time) {
  std::vector<TZuzSwizzler<OPlayReference>> plays = TakePlays(*this);
  // The start alone decides: a play that starts exactly at the time, or starts earlier and runs
  // past it, stays.
  for (auto& play : plays)
    if (play->GetStartTimeToVideo() > time) RemovePlay(play.Get());
  // The remaining last play may have lost its follower, and RemovePlay does not reapply a
  // neighbour's duration.
  if (OPlayReference* last = GetLastPlay()) last->ReapplyDuration();
}

void ODataStream::ShiftPlays(const CTimecode& offset, bool earlier) {
  // The plays in start order, held for the walk; the stream re-sorts each
  // play as its start changes. Moving later the last play moves first and
  // moving earlier the first does, so that no play is blocked by a
  // neighbour that has not moved yet.
  std::vector<TZuzSwizzler<OPlayReference>> plays = TakePlays(*this);
  const size_t count = plays.size();
  for (size_t step = 0; step < count; ++step) {
    // With three plays, moving later visits 2, 1, 0 and moving earlier visits 0, 1, 2.
    OPlayReference* play = plays[earlier ? step : count - 1 - step].Get();
    const CTimecode s = play->GetStartTimeToVideo();
    play->SetStartTimeToVideo(earlier ? s - offset : s + offset, true);
  }
}

CTimecode ODataStream::GetStartTime() {
  OPlayReference* first = GetFirstPlay();
  return first ? first->GetStartTimeInTrack() : CTimecode(0, 0, 0, 0, kFrameType30);
}

// This is the end of the play that starts last, in track time; an empty stream gives zero.
CTimecode ODataStream::GetEndTime() {
  OPlayReference* last = GetLastPlay();
  return last ? last->GetEndTimeInTrack() : CTimecode(0, 0, 0, 0, kFrameType30);
}

CTimecode ODataStream::GetLength() {
  CTimecode length = GetEndTime() - GetStartTime();
  // The end is the last frame that still belongs to the play, so one is added: from 0 to 99 makes
  // 100 frames.
  length.IncreaseFrame(1);
  return length;
}

// Gives the video time at which time zero of the first play's data would lie: a play at 100 with
// data start 10 gives 90. A play without data gives its own start. For an empty stream the result
// is false and origin is left untouched.
bool ODataStream::GetDataOrigin(CTimecode& origin) {
  OPlayReference* first = GetFirstPlay();
  if (!first) return false;
  origin =
      first->GetData() ? first->GetStartTimeToVideo() - first->GetStartTime() : first->GetStartTimeToVideo();
  return true;
}
