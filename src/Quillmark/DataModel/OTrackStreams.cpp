// Tracks: their audio and sub-picture streams (made, numbered, removed,
// given assets), the highlight stream that comes with the first
// sub-picture stream, and the program chains that play the track.
#include "OTrack.h"

#include "OCell.h"
#include "OPGCAbstract.h"
#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "dmListReads.h"
#include "dmReach.h"
#include "internal/dmStreamRules.h"

#include "ODataStream.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "ScopeLocks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The limits are tested against the count before the new stream joins: with 7 audio streams an
// eighth is taken, with 8 a ninth is refused. Stream numbers therefore run from 1 to 8 and from 1
// to 32.
constexpr int32_t kMostAudioStreams = 8;
constexpr int32_t kMostSubPicStreams = 32;

// Takes the stream out of the list (notified) and runs the hook; false
// when it was not in the list.
template <class Stream>
bool TakeStreamOut(ooOrderedList* list, Stream* stream, const std::function<void(Stream*)>& removed) {
  if (!stream || !list) return false;
  // The hook still reads the stream's number after the list has dropped it, so a reference is held
  // until the hook is done.
  TZuzSwizzler<Stream> held(stream);
  if (!list->Remove(stream, true)) return false;
  removed(stream);
  return true;
}

// Drops the asset on the target stream at the time; a target made or
// reused for it goes again when the drop gives no play.
template <class Stream>
Stream* DropOnStream(Stream* target, ooObj* data, const CTimecode& time,
                     const std::function<void(Stream*)>& remove) {
  if (!target || !data) return nullptr;
  // The asset is handed over by class and object id, not by pointer. After a refused drop the
  // caller's remove function goes through the track's normal removal, so numbering and flags are
  // settled as for any other stream.
  if (target->DropData(int32_t(data->GetClassID()), data->GetObjectID(), time)) return target;
  remove(target);
  return nullptr;
}

}  // namespace

// ---- audio streams -------------------------------------------------------------------------------

OAudioStream* OTrack::CreateAudioStream() {
  OAudioStream* stream = OAudioStream::Create();
  return stream && AddAudioStream(stream) ? stream : nullptr;
}

bool OTrack::AddAudioStream(OAudioStream* stream) {
  if (!stream || !CanAddAudioStream(stream)) return false;
  // The number is taken before the list grows: with two streams present the new one becomes 3.
  // Setting it after Add would count the stream itself and leave a gap.
  stream->SetStreamNumber(int16_t(GetAudioStreamCount() + 1));
  GetAudioStreamList()->Add(stream, true);
  OnAudioStreamAdded(stream);
  return true;
}

bool OTrack::CanAddAudioStream(OAudioStream*) {
  if (GetAudioStreamCount() < kMostAudioStreams) return true;
  CMessageAction::Error(this, u"Number of audio stream is less than eight.");
  return false;
}

void OTrack::OnAudioStreamAdded(OAudioStream*) { SetMultiplexed(false); }

bool OTrack::RemoveAudioStream(OAudioStream* stream) {
  return TakeStreamOut<OAudioStream>(GetAudioStreamList(), stream,
                                     [this](OAudioStream* gone) { OnAudioStreamRemoved(gone); });
}

// The number counts from 1. When the lookup gives null, TakeStreamOut answers false and nothing
// changes.
bool OTrack::RemoveAudioStreamNumber(int32_t number) {
  return RemoveAudioStream(GetAudioStream(int16_t(number)));
}

void OTrack::OnAudioStreamRemoved(OAudioStream* stream) {
  // The stream is out of the list but still carries its old number, and the count is already the
  // lower one. When number 2 of 4 leaves, the count is 3 and the old 3 and 4 move down to 2 and 3.
  // AddAudioStream and AddAudioPlay rely on numbers without gaps.
  dmCloseNumberGap(stream->GetStreamNumber(), GetAudioStreamCount(),
                   [this](int32_t n) { return GetAudioStream(int16_t(n)); });
  SetMultiplexed(false);
}

// Unlike a change of sub-picture language, a change of audio language leaves the Multiplexed flag
// as it is.
void OTrack::OnAudioLanguageChanged(OAudioStream*) {}

// Only the highest-numbered stream is considered for reuse. With stream 1 filled and stream 2
// empty the asset goes to 2; with 1 empty and 2 filled a new stream 3 is made. At the limit
// CreateAudioStream gives null, and so does this method.
OAudioStream* OTrack::AddAudioPlay(ooObj* data) {
  OAudioStream* target = nullptr;
  const int32_t count = GetAudioStreamCount();
  if (count > 0) {
    OAudioStream* highest = GetAudioStream(int16_t(count));
    if (highest && !highest->GetFirstPlay()) target = highest;
  }
  if (!target) target = CreateAudioStream();
  return DropOnStream<OAudioStream>(target, data, GetStartTime(),
                                    [this](OAudioStream* stream) { RemoveAudioStream(stream); });
}

// ---- sub-picture streams -----------------------------------------------------------------------

OSubPicStream* OTrack::CreateSubPicStream() {
  OSubPicStream* stream = OSubPicStream::Create();
  return stream && AddSubPicStream(stream) ? stream : nullptr;
}

bool OTrack::AddSubPicStream(OSubPicStream* stream) {
  if (!stream || !CanAddSubPicStream(stream)) return false;
  // As with audio, the number must be taken before Add: the first stream becomes 1.
  stream->SetStreamNumber(int16_t(GetSubPicStreamCount() + 1));
  GetSubPicStreamList()->Add(stream, true);
  OnSubPicStreamAdded(stream);
  return true;
}

bool OTrack::CanAddSubPicStream(OSubPicStream*) {
  if (GetSubPicStreamCount() < kMostSubPicStreams) return true;
  CMessageAction::Error(this, u"Number of sub-picture streams is limited to thirty-two.");
  return false;
}

void OTrack::OnSubPicStreamAdded(OSubPicStream* stream) {
  // This needs the new stream to be in the list already, since a highlight stream is made only
  // when there is at least one sub-picture stream. For later streams the call finds the highlight
  // stream present and does nothing.
  CreateHighlightStream();
  SetMultiplexed(false);
  // Aspect ratio 1 is 16:9; only there is a new stream given display mode 1 at once.
  if (GetAspectRatio() == 1) stream->SetDisplayMode(1, true, true);
}

bool OTrack::RemoveSubPicStream(OSubPicStream* stream) {
  return TakeStreamOut<OSubPicStream>(GetSubPicStreamList(), stream,
                                      [this](OSubPicStream* gone) { OnSubPicStreamRemoved(gone); });
}

bool OTrack::RemoveSubPicStreamNumber(int32_t number) {
  return RemoveSubPicStream(GetSubPicStream(int16_t(number)));
}

// The numbers are closed up first, so the program chains reset their sub-picture attributes
// against the final numbering. The count no longer includes the stream that left, so zero means it
// was the last one, and the highlight stream goes with it.
void OTrack::OnSubPicStreamRemoved(OSubPicStream* stream) {
  dmCloseNumberGap(stream->GetStreamNumber(), GetSubPicStreamCount(),
                   [this](int32_t n) { return GetSubPicStream(int16_t(n)); });
  ResetProgramChainSubPics();
  if (GetSubPicStreamCount() == 0) RemoveHighlightStream();
  SetMultiplexed(false);
}

void OTrack::OnSubPicLanguageChanged(OSubPicStream*) { SetMultiplexed(false); }
void OTrack::OnSubPicDisplayModeChanged(OSubPicStream*) { SetMultiplexed(false); }

// The target is chosen as in AddAudioPlay. When the track had no sub-picture stream, making one
// also brings the highlight stream; if the drop then fails, removing the stream takes the
// highlight stream away again.
OSubPicStream* OTrack::AddSubPicPlay(ooObj* data) {
  OSubPicStream* target = nullptr;
  const int32_t count = GetSubPicStreamCount();
  if (count > 0) {
    OSubPicStream* highest = GetSubPicStream(int16_t(count));
    if (highest && !highest->GetFirstPlay()) target = highest;
  }
  if (!target) target = CreateSubPicStream();
  return DropOnStream<OSubPicStream>(target, data, GetStartTime(),
                                     [this](OSubPicStream* stream) { RemoveSubPicStream(stream); });
}

// ---- the program chains that play the track ----------------------------------------------------

std::vector<int32_t> OTrack::CollectPGCIds() {
  // The way leads from each scene to its dependents, from those that are cells to their program
  // chain. A chain can be reached through several cells but is listed once: cells in chains 40, 40
  // and 41 give 40 and 41.
  std::vector<int32_t> ids;
  std::unique_ptr<ooIterator> scenes(GetSceneIterator(nullptr, true, -1));
  for (ooObj* scene = ooIterator::SafeCurrent(scenes.get()); scene;
       scene = ooIterator::SafeNext(scenes.get())) {
    std::unique_ptr<ooIterator> dependents(scene->NewDependentsIterator(0, true, -1));
    for (ooObj* dependent = ooIterator::SafeCurrent(dependents.get()); dependent;
         dependent = ooIterator::SafeNext(dependents.get())) {
      auto* cell = dynamic_cast<OCellAbstract*>(dependent);
      // Dependents of another kind and cells without a program chain give null here and are passed
      // over.
      OAction* pgc = cell && cell->IsInstanceOf(kOCellAbstractClassId) ? cell->GetPGCAbstract() : nullptr;
      if (pgc && std::find(ids.begin(), ids.end(), pgc->GetObjectID()) == ids.end())
        ids.push_back(pgc->GetObjectID());
    }
  }
  return ids;
}

// The ids are collected completely before the first chain is reset, so no reset runs while the
// scenes' dependents are being iterated. An id that does not lead to a program chain is skipped.
void OTrack::ResetProgramChainSubPics() {
  CZuzDatabaseBase* database = GetDatabase();
  if (!database) return;
  for (const int32_t id : CollectPGCIds())
    if (auto* pgc = dynamic_cast<OPGCAbstract*>(FindObject(database, kOPGCClassId, id, true)))
      pgc->ResetSubPicAttributes(this);
}

// ---- the highlight stream ----------------------------------------------------------------------

bool OTrack::CanCreateHighlightStream() { return !mHighlightStream.IsSet() && GetSubPicStreamCount() > 0; }

OHighlightStream* OTrack::CreateHighlightStream() {
  if (!CanCreateHighlightStream()) return nullptr;
  // This makes the stream and attaches it to the empty handle, with the track as its owner.
  auto* made =
      dynamic_cast<OHighlightStream*>(dmReachOwned(this, mHighlightStream, kOHighlightStreamClassId));
  if (!made) return nullptr;
  TZuzSwizzler<OHighlightStream> held(made);
  MakeDirty(kOTrackHighlightStreamId);
  // The commit comes before the notification, so listeners hear of a stream that is already
  // stored. A track outside a database skips the commit but still notifies.
  if (CZuzDatabaseBase* database = GetDatabase()) CommitDatabase(database);
  Notify(kOTrackHighlightStreamMadeMessage, 0, reinterpret_cast<intptr_t>(made));
  OnHighlightStreamCreated(made);
  return made;
}

void OTrack::OnHighlightStreamCreated(OHighlightStream*) {}

bool OTrack::CanRemoveHighlightStream() { return GetHighlightStream() != nullptr; }

// The old stream is fetched and held before the handle is emptied, because the notification still
// passes it to listeners.
bool OTrack::RemoveHighlightStream() {
  if (!CanRemoveHighlightStream()) return false;
  OHighlightStream* old = GetHighlightStream();
  TZuzSwizzler<OHighlightStream> held(old);
  ooHandleMember::Assign(mHighlightStream, nullptr, old, this, GetDatabase());
  {
    // The lock covers only the emptying of the handle. The inner braces release it before the
    // commit and the notification, so listeners do not run under the global lock.
    StGlobalLock lock;
    mHighlightStream.Assign(kOHighlightStreamClassId, nullptr);
  }
  MakeDirty(kOTrackHighlightStreamId);
  if (CZuzDatabaseBase* database = GetDatabase()) CommitDatabase(database);
  Notify(kOTrackHighlightStreamRemovedMessage, 0, reinterpret_cast<intptr_t>(old));
  OnHighlightStreamRemoved();
  return true;
}

void OTrack::OnHighlightStreamRemoved() {}

// The owner is only tested for null; any other owner gets the track's one highlight stream.
OHighlightStream* OTrack::GetHighlightStreamFor(ooObj* owner) {
  return owner ? GetHighlightStream() : nullptr;
}

// ---- children that leave -------------------------------------------------------------------------

bool OTrack::RemoveChild(ooObj* child) {
  // True tells that the child is an audio stream, a sub-picture stream or a scene. The result of
  // the removal is not passed on, so a first scene that RemoveScene refuses also gives true.
  if (auto* audio = dynamic_cast<OAudioStream*>(child)) {
    RemoveAudioStream(audio);
    return true;
  }
  if (auto* subPic = dynamic_cast<OSubPicStream*>(child)) {
    RemoveSubPicStream(subPic);
    return true;
  }
  if (auto* scene = dynamic_cast<OScene*>(child)) {
    RemoveScene(scene);
    return true;
  }
  return false;
}
