// Tracks: whether two tracks can share a program chain (one palette,
// matching main, audio and sub-picture streams), and the questions the
// disc checks ask of a track.
#include "OTrack.h"

#include "OAudio.h"
#include "OData.h"
#include "OHighlightPlay.h"
#include "OScene.h"
#include "OTrackPlay.h"
#include "OStillStream.h"
#include "OVideoStream.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "ODataStream.h"
#include "OPlayReference.h"

#include "MString.h"
#include "MStringList.h"
#include "MessageAction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A null GetName result is not handled here. The buffer is zeroed and lives only for this call, so
// callers work with the returned MString.
MString NameOf(OTrack* track) {
  char16_t name[256] = {};
  return MString(track->GetName(name));
}

// Each stream pair by Stream Number while both tracks have one; surplus
// streams are not compared. Every pair is compared.
template <class Reach>
bool StreamsPairUp(int32_t mine, int32_t theirs, Reach reach) {
  // Stays true when either side has no streams, so a track without audio pairs with one that has
  // some. The loop does not stop at a mismatch, so each pair's own check still runs.
  bool matches = true;
  // With 3 streams here and 5 there, numbers 1 to 3 are compared and 4 and 5 are ignored.
  for (int16_t number = 1; number <= std::min(mine, theirs); ++number) {
    auto [left, right] = reach(number);
    // A number that has a stream on only one side is skipped and does not count as a mismatch.
    if (left && right && !left->IsCompatibleWith(right)) matches = false;
  }
  return matches;
}

}  // namespace

bool OTrack::HasSameMainStreamAs(OTrack* other) {
  if (!other) return false;
  ODataStream* mine = GetMainStream();
  ODataStream* theirs = other->GetMainStream();
  // With a main stream missing, the pointers are equal only if both are null: two tracks without
  // one match, a track with one and a track without do not.
  if (!mine || !theirs) return mine == theirs;
  return mine->IsCompatibleWith(theirs);
}

bool OTrack::HasSameAudioStreamsAs(OTrack* other) {
  if (!other) return false;
  return StreamsPairUp(GetAudioStreamCount(), other->GetAudioStreamCount(), [&](int16_t number) {
    return std::pair<ODataStream*, ODataStream*>(GetAudioStream(number), other->GetAudioStream(number));
  });
}

// The palette is tested first and is the only difference reported from here. The main stream, the
// audio streams and the sub-picture streams follow in that order, and the first group that fails
// ends the comparison.
bool OTrack::IsCompatibleWith(OTrack* other) {
  if (!other) return false;
  // Pointers are compared, so both tracks must refer to the same palette object; two palettes with
  // equal colours still count as different.
  if (GetColorPalette() != other->GetColorPalette()) {
    MString text;
    text.Format(u"Track (%s) and (%s) has different color palette.", NameOf(this).c_str(),
                NameOf(other).c_str());
    CMessageAction::Error(this, text.c_str());
    return false;
  }
  if (!HasSameMainStreamAs(other) || !HasSameAudioStreamsAs(other)) return false;
  return StreamsPairUp(GetSubPicStreamCount(), other->GetSubPicStreamCount(), [&](int16_t number) {
    return std::pair<ODataStream*, ODataStream*>(GetSubPicStream(number), other->GetSubPicStream(number));
  });
}

bool OTrack::HasDtsAudio() {
  // Only the first audio data of each stream is looked at, so a later play of another type does
  // not change the answer. A missing stream or data that is no OAudio is passed over.
  for (int16_t number = 1; number <= GetAudioStreamCount(); ++number) {
    OAudioStream* stream = GetAudioStream(number);
    auto* audio = dynamic_cast<OAudio*>(stream ? stream->GetFirstAudioData() : nullptr);
    if (audio && audio->GetAudioType() == 4) return true;
  }
  return false;
}

// Only a 4:3 pan-scan track chooses its display permission, and only
// between "Both Panscan and Letterbox" and "Only Panscan".
int32_t OTrack::ValidateDisplayMode(int32_t mode) {
  // On other ratios the request is dropped without a message, and the caller gets the stored mode
  // back, which amounts to no change.
  if (GetAspectRatio() != 2) return mDisplayMode;
  if (mode == 0 || mode == 1) return mode;
  CMessageAction::Error(this,
                        u"Display mode shall be 'Both Permit' or 'Only Panscan' in case of 4:3 Panscan");
  return mDisplayMode;
}

bool OTrack::CheckDisplayModes(message_action_t target) {
  const int32_t aspect = GetAspectRatio();
  if (aspect != 1 && aspect != 2) return true;
  // The display modes are bits: 1 wide, 2 letterbox, 4 pan-scan. So 3 asks for wide and letterbox,
  // 5 for wide and pan-scan, 7 for all three.
  const uint8_t required = aspect == 1 ? 3 : (mDisplayMode == 0 ? 7 : 5);
  MStringList languages;
  CollectSubPicLanguages(languages);
  // Streams of one language add up: on a 16:9 track, one stream with mode 1 and another with mode
  // 2 give 3, which meets the requirement although neither stream does alone.
  auto unionOf = [this](const MString& language) {
    uint8_t bits = 0;
    for (int16_t number = 1; number <= GetSubPicStreamCount(); ++number)
      if (OSubPicStream* stream = GetSubPicStream(number); stream && stream->GetLanguage() == language)
        bits |= stream->GetDisplayMode();
    return bits;
  };
  bool passes = true;
  std::vector<uint8_t> unions;
  for (MString* language = languages.GetHead(); language; language = languages.GetNext()) {
    // Stored before the test, so languages that fail it still take part in the comparison between
    // languages below.
    unions.push_back(unionOf(*language));
    // Extra bits do no harm: a union of 7 satisfies a required 5.
    if ((unions.back() & required) == required) continue;
    MString text;
    if (aspect == 1)
      text.Format(u"Display Mode of Language %s  shall have at least one wide and letterbox setting.",
                  language->c_str());
    else
      text.Format(u"Display Mode of Language %s  shall have at least %s setting.", language->c_str(),
                  mDisplayMode == 0 ? u"one wide and panscan and letterbox" : u"one wide and panscan");
    CMessageAction::Error(this, text.c_str(), target);
    passes = false;
  }
  if (aspect != 2) return passes;
  // Each language is compared with the first one only, so unions of 5, 7 and 7 give two errors.
  // With Display Mode 1 such a track passes the loop above and fails here. No language or a single
  // one leaves nothing to compare.
  for (size_t i = 1; i < unions.size(); ++i) {
    if (unions[i] == unions.front()) continue;
    CMessageAction::Error(this, u"Display Mode setting is diferrent between Languages.", target);
    passes = false;
  }
  return passes;
}

namespace {

// The main (unless left out), audio and sub-picture streams each through
// the check (in Stream Number order), then the highlight stream's
// validation; every one runs, the answers ANDed.
template <class Check>
bool CheckEachStream(OTrack* track, message_action_t target, Check check, bool withMain = true) {
  bool passes = true;
  // The check stands left of && here and below, so it is called even after an earlier failure.
  // Without withMain, GetMainStream is not called at all.
  if (ODataStream* main = withMain ? track->GetMainStream() : nullptr) passes = check(main) && passes;
  for (int16_t number = 1; number <= track->GetAudioStreamCount(); ++number)
    if (OAudioStream* stream = track->GetAudioStream(number)) passes = check(stream) && passes;
  for (int16_t number = 1; number <= track->GetSubPicStreamCount(); ++number)
    if (OSubPicStream* stream = track->GetSubPicStream(number)) passes = check(stream) && passes;
  // The highlight stream goes through Validate whatever the given check does, so CheckTree
  // validates it as well.
  if (OHighlightStream* highlights = track->GetHighlightStream())
    passes = highlights->Validate(target) && passes;
  return passes;
}

}  // namespace

// Every rule runs so that one pass lists all faults.
bool OTrack::CheckValidity(message_action_t target) { return CheckValidityWith(target, true); }

bool OTrack::CheckValidityBesideMain(message_action_t target) { return CheckValidityWith(target, false); }

// The scene is ignored here and the whole track is validated.
bool OTrack::ValidateForScene(OScene*, message_action_t target) { return Validate(target); }

// The base and stream answers are taken into locals first, and CheckDisplayModes stands leftmost
// in the return, so && cannot skip any of them. Messages appear in the order base, streams,
// display modes.
bool OTrack::CheckValidityWith(message_action_t target, bool withMain) {
  const bool base = OTrackAbstract::CheckValidity(target);
  const bool streams = CheckEachStream(
      this, target, [&](ODataStream* stream) { return stream->Validate(target); }, withMain);
  return CheckDisplayModes(target) && streams && base;
}

namespace {

// A null play, a play without data and data that is no ODataFile all answer false.
bool ShowsPlaceHolder(OPlayReference* play) {
  auto* data = dynamic_cast<ODataFile*>(play ? play->GetData() : nullptr);
  return data && data->IsPlaceHolder();
}

// Any play of the stream; the main stream stops at its first play
// without data.
bool StreamHasPlaceHolder(ODataStream* stream, bool stopAtEmpty) {
  for (OPlayReference* play = stream ? stream->GetFirstPlay() : nullptr; play;
       play = stream->GetPlayAfterPlay(play)) {
    // For plays with data, without data, then with a place holder, the main stream answers false
    // here, while other streams skip the gap and answer true.
    if (stopAtEmpty && !play->GetData()) return false;
    if (ShowsPlaceHolder(play)) return true;
  }
  return false;
}

bool ListedStreamsHavePlaceHolder(ooList* streams) {
  for (int32_t i = 0, count = dmCount(streams); i < count; ++i)
    if (StreamHasPlaceHolder(dmAt<ODataStream>(streams, i), false)) return true;
  return false;
}

// The video of each angle of a scene that has angles but no stories; in
// a non-seamless angle block also the plays of the streams that lie under
// that video.
bool AnglesHavePlaceHolder(OScene* scene) {
  // A scene with stories answers false even if it has angles too.
  if (!scene || !scene->HasAngleScenes() || scene->HasStoryScenes()) return false;
  // Angle type 1 is the non-seamless case; for other types the streams under the video are not
  // searched.
  const bool nonSeamless = scene->GetAngleType() == 1;
  ooList* angles = scene->GetAngleSceneList();
  for (int32_t i = 0, count = dmCount(angles); i < count; ++i) {
    auto* angle = dmAt<OAngleScene>(angles, i);
    auto* video = dynamic_cast<OVideoPlay*>(angle ? angle->GetVideoPlay() : nullptr);
    if (!video) continue;
    if (ShowsPlaceHolder(video)) return true;
    if (nonSeamless && (ListedStreamsHavePlaceHolder(video->GetAudioStreamList()) ||
                        ListedStreamsHavePlaceHolder(video->GetSubPicStreamList())))
      return true;
  }
  return false;
}

}  // namespace

bool OTrack::HasPlaceHolder() {
  ODataStream* main = GetMainStream();
  // A main stream of any other kind is left out of the search.
  if ((dynamic_cast<OVideoStream*>(main) || dynamic_cast<OStillStream*>(main)) &&
      StreamHasPlaceHolder(main, true))
    return true;
  // Scenes are searched for angles on video tracks only.
  if (IsInstanceOf(kOVideoTrackClassId)) {
    ooList* scenes = GetSceneList();
    for (int32_t i = 0, count = dmCount(scenes); i < count; ++i)
      if (AnglesHavePlaceHolder(dmAt<OScene>(scenes, i))) return true;
  }
  for (int16_t number = 1; number <= GetAudioStreamCount(); ++number)
    if (StreamHasPlaceHolder(GetAudioStream(number), false)) return true;
  for (int16_t number = 1; number <= GetSubPicStreamCount(); ++number)
    if (StreamHasPlaceHolder(GetSubPicStream(number), false)) return true;
  return false;
}

// One message is given for the track, however many plays show a place holder.
bool OTrack::CheckPlaceHolders(message_action_t target) {
  if (!HasPlaceHolder()) return true;
  MString text;
  text.Format(u"The track<%s> has place holder.", NameOf(this).c_str());
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

bool OTrack::CheckStreamFiles(message_action_t target) {
  // The main stream and the numbered streams may be null; the loop below treats a null stream as
  // one without plays.
  std::vector<ODataStream*> streams = {GetMainStream()};
  for (int16_t number = 1; number <= GetAudioStreamCount(); ++number)
    streams.push_back(GetAudioStream(number));
  for (int16_t number = 1; number <= GetSubPicStreamCount(); ++number)
    streams.push_back(GetSubPicStream(number));
  bool passes = true;
  for (ODataStream* stream : streams) {
    // Unlike the place-holder search, this walk goes on past a main stream play without data.
    for (OPlayReference* play = stream ? stream->GetFirstPlay() : nullptr; play;
         play = stream->GetPlayAfterPlay(play)) {
      auto* data = dynamic_cast<ODataFile*>(play->GetData());
      // Place holders are left to CheckPlaceHolders. Messages are given per play, so an asset
      // without a file that is played twice is named twice.
      if (!data || data->IsPlaceHolder() || !data->GetFilePath().IsEmpty()) continue;
      MString text;
      text.Format(u"The track<%s> plays <%s>, which has no file.", NameOf(this).c_str(),
                  dmNameOf(data).c_str());
      CMessageAction::Error(this, text.c_str(), target);
      passes = false;
    }
  }
  return passes;
}

// Every stream's tree is checked even after a fault.
bool OTrack::CheckTree(message_action_t target) {
  const bool base = OTrackAbstract::CheckTree(target);
  return CheckEachStream(this, target, [&](ODataStream* stream) { return stream->CheckTree(target); }) &&
         base;
}

bool OTrack::CheckChildren(message_action_t target) {
  // Each answer is held in a local and CheckSelectEndOnRepeat is called first in the return, so
  // every check reports its faults even when an earlier one failed.
  const bool children = OTrackAbstract::CheckChildren(target);
  const bool placeHolders = CheckPlaceHolders(target);
  const bool files = CheckStreamFiles(target);
  return CheckSelectEndOnRepeat(target) && placeHolders && files && children;
}

bool OTrack::CheckSelectEndOnRepeat(message_action_t target) {
  // Only the sub-picture stream numbered 1 is examined; without it or without a highlight stream
  // there is nothing to check.
  OSubPicStream* first = GetSubPicStream(1);
  OHighlightStream* highlights = GetHighlightStream();
  if (!first || !highlights) return true;
  bool passes = true;
  for (OPlayReference* play = first->GetFirstPlay(); play; play = first->GetPlayAfterPlay(play)) {
    auto* subPic = dynamic_cast<OSubPicPlay*>(play);
    if (!subPic || !subPic->GetSubpictureRepeat() || !subPic->HasHighlightAtStart()) continue;
    // The highlight is looked up by the sub-picture's start in the video. If no highlight play is
    // found there, the sub-picture passes.
    auto* highlight = dynamic_cast<OHighlightPlay*>(highlights->GetPlayAt(play->GetStartTimeToVideo()));
    if (!highlight || highlight->GetEndTimeOfSelect().IsZero()) continue;
    MString time;
    play->GetStartTimeToVideo().GetTime(time);
    MString text;
    text.Format(
        u"\"End Time of Select\" should be 00:00:00:00 when subpictures are repeated at %s, Track \"%s\".",
        time.c_str(), NameOf(this).c_str());
    CMessageAction::Error(this, text.c_str(), target);
    passes = false;
  }
  return passes;
}
