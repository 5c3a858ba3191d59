// Tracks: whether two tracks can share a program chain (one palette,
// matching main, audio and sub-picture streams), and the questions the
// disc checks ask of a track.
#include "OTrack.h"

#include "OAudio.h"
#include "OTrackDataStream.h"

#include "ODataStream.h"

#include "MString.h"
#include "MessageAction.h"

#include <algorithm>
#include <cstdint>

namespace {

MString NameOf(OTrack* track) {
  char16_t name[256] = {};
  return MString(track->GetName(name));
}

// Each stream pair by Stream Number while both tracks have one; surplus
// streams are not compared. Every pair is compared.
template <class Reach>
bool StreamsPairUp(int32_t mine, int32_t theirs, Reach reach) {
  bool matches = true;
  for (int16_t number = 1; number <= std::min(mine, theirs); ++number) {
    auto [left, right] = reach(number);
    if (left && right && !left->IsCompatibleWith(right)) matches = false;
  }
  return matches;
}

}  // namespace

bool OTrack::HasSameMainStreamAs(OTrack* other) {
  if (!other) return false;
  ODataStream* mine = GetMainStream();
  ODataStream* theirs = other->GetMainStream();
  if (!mine || !theirs) return mine == theirs;
  return mine->IsCompatibleWith(theirs);
}

bool OTrack::HasSameAudioStreamsAs(OTrack* other) {
  if (!other) return false;
  return StreamsPairUp(GetAudioStreamCount(), other->GetAudioStreamCount(), [&](int16_t number) {
    return std::pair<ODataStream*, ODataStream*>(GetAudioStream(number), other->GetAudioStream(number));
  });
}

bool OTrack::IsCompatibleWith(OTrack* other) {
  if (!other) return false;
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
  if (GetAspectRatio() != 2) return mDisplayMode;
  if (mode == 0 || mode == 1) return mode;
  CMessageAction::Error(this,
                        u"Display mode shall be 'Both Permit' or 'Only Panscan' in case of 4:3 Panscan");
  return mDisplayMode;
}
