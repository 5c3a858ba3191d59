// Audio streams of a track: the stream's language and synchronisation,
// where new audio goes (behind the last play, or by its own timecodes
// against the video), DTS on the low stream numbers, the move of the whole
// stream, its checks and its rows.
#include "OTrackDataStream.h"

#include "OAudio.h"
#include "OData.h"
#include "ODefaultTrack.h"
#include "OTrack.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "dmSetters.h"
#include "internal/dmStreamRules.h"

#include "ODataStream.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"

#include "DvdTables.h"
#include "MessageAction.h"

#include <memory>
#include <vector>

namespace {

// Highest stream number that may carry DTS, itself included: CheckData takes DTS on stream 4 and
// refuses it on stream 5.
constexpr int16_t kHighestDtsStream = 4;

// The video play's own stretch starts here in its data's timecode.
CTimecode StartInItsData(OPlayReference* video) { return video->GetStartTime() + video->GetDataStartTime(); }

// The video play a synchronised play's audio is set against: the story or
// angle play around the stream, else the first play of the main stream.
OPlayReference* SyncVideoPlay(OAudioStream& stream, OTrack& track) {
  // An enclosing story or angle play wins over the main stream, because audio inside it runs
  // against that play and not against the title's first video. Null means there is nothing to
  // synchronise with.
  if (auto* enclosing =
          dynamic_cast<OPlayReference*>(stream.FindParentOfClass(kOAlternativeVideoPlayClassId)))
    return enclosing;
  ODataStream* main = track.GetMainStream();
  return main ? main->GetFirstPlay() : nullptr;
}

}  // namespace

// ---- the stream's own values -----------------------------------------------------------------------

bool OAudioStream::SetSynchronization(uint8_t synchronization) {
  // Goes through dmSetNumber with the member's id, whereas the property row below writes the field
  // directly.
  return dmSetNumber(this, mSynchronization, synchronization, kOAudioStreamSynchronizationId);
}

bool OAudioStream::HasLanguage() { return !UDvdLanguage::IsNotSpecified(mLanguage); }

// The first play's data stands for the whole stream in the compatibility and validity checks. Null
// covers both a stream without plays and a first play without data.
ooObj* OAudioStream::GetFirstAudioData() {
  OPlayReference* first = GetFirstPlay();
  return first ? first->GetData() : nullptr;
}

// A missing stream counts as having the same language, so callers need no null check.
bool OAudioStream::HasSameLanguage(OAudioStream* other) {
  return !other || GetLanguage() == other->GetLanguage();
}

// No other stream means nothing to clash with. Otherwise both streams need audio in their first
// play: an empty stream is compatible with no existing one, even in the same language.
// IsCompatibleWith returns a number, and only 1 counts as yes.
bool OAudioStream::IsCompatibleAudio(OAudioStream* other) {
  if (!other) return true;
  auto* mine = dynamic_cast<OAudio*>(GetFirstAudioData());
  if (!mine || !HasSameLanguage(other)) return false;
  auto* theirs = dynamic_cast<OAudio*>(other->GetFirstAudioData());
  return theirs && mine->IsCompatibleWith(theirs) == 1;
}

// ---- audio in --------------------------------------------------------------------------------------

bool OAudioStream::AcceptsData(int32_t classId, int32_t, CTimecode&) {
  // Streams below a default track take no audio of any class.
  if (FindParentOfClass(kODefaultTrackClassId)) return false;
  return classId == kOAC3AudioClassId || classId == kOPcmAudioClassId || classId == kOMpegAudioClassId ||
         classId == kODtsAudioClassId;
}

// On success time holds the place for the new audio. The order decides: the refusals of the base
// class and of DTS come first, then the place behind the last play, and only an empty stream is
// set against the video.
bool OAudioStream::CheckData(ooObj* data, CTimecode& time) {
  if (!OTrackDataStream::CheckData(data, time)) return false;
  if (data && data->IsInstanceOf(kODtsAudioClassId) && GetStreamNumber() > kHighestDtsStream) {
    CMessageAction::Error(this, u"DTS Audio shall be put between stream 1 to 4.");
    return false;
  }
  // Once the stream has a play, the video is not consulted. The new audio starts one frame behind
  // the last play's end: an end at frame 5 gives a start at frame 6.
  if (OPlayReference* last = GetLastPlay()) {
    time = last->GetEndTimeToVideo();
    time.IncreaseFrame(1);
    return true;
  }
  TZuzSwizzler<OVideoPlay> video(GetVideoPlay());
  // Without a video play there is nothing to align to, and time keeps the value it has after the
  // base check.
  if (!video) return true;
  auto* audio = dynamic_cast<OData*>(data);
  // When the timecodes overlap, the later of the two starts wins. With the video's stretch
  // starting at 10 s, audio from 12 s gives 12 s and audio from 8 s gives 10 s.
  if (audio && video->OverlapsData(audio)) {
    const CTimecode from = StartInItsData(video.Get());
    time = from < audio->GetStartTime() ? audio->GetStartTime() : from;
    return true;
  }
  // Only synchronised audio with a start timecode other than zero is refused for missing the
  // video. Audio starting at zero, or with synchronisation off, goes on to the video's own start
  // below.
  if (audio && !audio->GetStartTime().IsZero() && mSynchronization == 1) {
    CMessageAction::Error(this,
                          u"The Audio doesn't synchronize any part of video. Please check off sync button "
                          u"if you want to use this audio.");
    return false;
  }
  if (!video->IsInstanceOf(kOAlternativeVideoPlayClassId))
    time = video->GetStartTimeToVideo();
  else if (video->GetData())
    time = StartInItsData(video.Get());
  return true;
}

OPlayReference* OAudioStream::CreatePlay(ooObj*) { return OAudioPlay::Create(); }

// False comes only from the base check. The rest moves the play's start into its audio where
// synchronisation calls for it, and leaves the play as it is when the track is no video track,
// synchronisation is off or the audio starts at zero.
bool OAudioStream::CheckPlay(OPlayReference* play) {
  if (!OTrackDataStream::CheckPlay(play)) return false;
  OTrack* track = GetTrack();
  auto* audio = dynamic_cast<OData*>(play->GetData());
  if (!track || !track->IsInstanceOf(kOVideoTrackClassId) || mSynchronization != 1 || !audio ||
      audio->GetStartTime().IsZero())
    return true;
  OPlayReference* video = SyncVideoPlay(*this, *track);
  if (!video) return true;
  const CTimecode audioStart = audio->GetStartTimeUI();
  const CTimecode videoStart = video->GetAbsoluteStartTimeUI();
  // Audio that begins before the video has the difference set as the play's start: audio from 8 s
  // against video from 10 s starts 2 s in. Audio that begins with the video or later is left
  // alone.
  if (audioStart < videoStart) play->SetStartTimeUI(videoStart - audioStart, true);
  return true;
}

// The stream moves as one: every play by the distance the play moves, each
// through its plain start-time store (taken first, as the list re-sorts).
void OAudioStream::SetPlayStart(OPlayReference* play, const CTimecode& time) {
  if (!play) return;
  // Read before the loop, because the loop moves this play too and the distance has to stay the
  // same for all.
  const CTimecode from = play->GetStartTimeToVideo();
  const bool earlier = time < from;
  // The smaller time is taken from the larger and the direction kept in a flag, so the distance is
  // not negative. Moving a play from 10 s to 7 s gives 3 s earlier, and a play at 20 s then goes
  // to 17 s.
  const CTimecode distance = earlier ? from - time : time - from;
  std::vector<TZuzSwizzler<OAudioPlay>> plays;
  std::unique_ptr<ooIterator> walk(NewPlayIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (auto* audio = dynamic_cast<OAudioPlay*>(found)) plays.emplace_back(audio);
  for (const TZuzSwizzler<OAudioPlay>& each : plays) {
    const CTimecode s = each->GetStartTimeToVideo();
    each->StoreStartTime(earlier ? s - distance : s + distance);
  }
}

void OAudioStream::PlayAdded(OPlayReference* play) { OTrackDataStream::PlayAdded(play); }
void OAudioStream::PlayRemoved(OPlayReference* play) { OTrackDataStream::PlayRemoved(play); }

int32_t OAudioStream::GetDataSize() {
  int32_t size = 0;
  std::unique_ptr<ooIterator> walk(NewPlayIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (auto* play = dynamic_cast<OPlayReference*>(found)) size += play->GetPlaySize();
  return size;
}

// The languages are compared only when the other stream is an audio stream too. A mismatch ends
// the check there; everything else is left to the base class.
bool OAudioStream::IsCompatibleWith(ODataStream* other) {
  auto* theirs = dynamic_cast<OAudioStream*>(other);
  if (theirs && !dmSameLanguageOrReport(this, GetLanguage(), theirs, theirs->GetLanguage())) return false;
  return OTrackDataStream::IsCompatibleWith(other);
}

bool OAudioStream::CheckValidity(message_action_t target) {
  if (!OTrackDataStream::CheckValidity(target)) return false;
  // Only the first play is looked at, so data in a later play does not make up for a first play
  // without any.
  if (GetFirstAudioData()) return true;
  MString text;
  text.Format(u"Track(%s), Audio stream No.%d does't have audio data.", dmTrackNameOf(this).c_str(),
              int32_t(GetStreamNumber()));
  return dmReportEmptyStream(this, text, target);
}

// ---- rows ----------------------------------------------------------------------------------------------

bool OAudioStream::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The caller's buffer must fit the row: the language goes out as a 32-bit index into the
  // language choices, the synchronisation as one byte.
  switch (id) {
    case kOAudioStreamLanguageId:
      *static_cast<int32_t*>(value) = dmLanguageIndex(GetLanguage());
      return true;
    case kOAudioStreamSynchronizationId:
      *static_cast<uint8_t*>(value) = mSynchronization;
      return true;
    default:
      return OTrackDataStream::GetPropertyValue(entry, id, value);
  }
}

// A synchronisation that moves in through the interface is stored as it
// comes, unannounced.
bool OAudioStream::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOAudioStreamLanguageId: {
      const char16_t* name = dmLanguageOfIndex(*static_cast<const int32_t*>(value));
      // An index without a language gives a null name; the row then reports failure and the stream
      // keeps its language.
      return name && SetLanguage(MString(name), true, true);
    }
    case kOAudioStreamSynchronizationId:
      mSynchronization = *static_cast<const uint8_t*>(value);
      return true;
    default:
      return OTrackDataStream::SetPropertyValue(entry, id, value);
  }
}

// The synchronisation is shown, as CanShow says, but cannot be edited in its row, while the
// language can.
bool OAudioStream::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id == kOAudioStreamLanguageId) return true;
  if (id == kOAudioStreamSynchronizationId) return false;
  return OTrackDataStream::CanModify(entry, id);
}

bool OAudioStream::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id == kOAudioStreamLanguageId || id == kOAudioStreamSynchronizationId ||
         OTrackDataStream::CanShow(entry, id);
}

void OAudioStream::AddPropertyEntry(CPropertyEntry* group) {
  OTrackDataStream::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOAudioStreamLanguageId, PropertyKind("enum"), false);
  group->AddEntry(this, kOAudioStreamSynchronizationId, PropertyKind("bool"), false);
}

void OAudioStream::AddEnum(CPropertyEntry* entry) {
  if (entry && entry->GetTag() == kOAudioStreamLanguageId)
    dmAddLanguageChoices(entry);
  else
    OTrackDataStream::AddEnum(entry);
}

bool OAudioStream::RemoveThisSelf() {
  return dmRemoveTrackStream(this, u"Please select the main video to remove audio streams.");
}

bool OAudioStream::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OTrackDataStream::CleanUp(entry, where)) return false;
  // The track's count of audio streams is handed on for numbering a pasted stream. A stream
  // without a track keeps its number and still passes.
  if (OTrack* track = GetTrack()) dmNumberPastedStream(this, entry, track->GetAudioStreamCount());
  return true;
}
