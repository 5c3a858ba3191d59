// The still tracks, whose main stream is a stream of stills:
// OStillTrack (184): the still stream as an optional owned part;
// OStillShowTrack (185): stills of one length;
// OSlideShowTrack (187): slides laid end to end, with audio;
// OStillMenuTrack (186): the one still of a menu.
// OStillShowTrack, OSlideShowTrack and OStillMenuTrack each make their
// own kind of still stream on first use.
#pragma once

#include "OTrack.h"

#include <cstdint>

class OStillStream;
class OTrackGroup;

inline constexpr int32_t kOStillTrackClassId = 184;
inline constexpr int32_t kOStillShowTrackClassId = 185;
inline constexpr int32_t kOStillMenuTrackClassId = 186;
inline constexpr int32_t kOSlideShowTrackClassId = 187;

inline constexpr uint32_t kOStillTrackStillStreamId = 0x20C047E0;

class OStillTrack : public OTrack {
  DM_PERSISTENT_CLASS(OStillTrack);

 public:
  // The still stream; null here (the kinds make theirs).
  virtual OStillStream* GetStillStream();
  // Each still track under the folder (and its sub-folders) that has no
  // still stream yet makes its own; for the project's opening and set-up,
  // so that no worker has to make one.
  static void MakeMissingStillStreams(OTrackGroup* folder);

  ODataStream* GetMainStream() override;
  bool CanHaveHighlights() override { return true; }

  // The VOB's size once multiplexed, else the audio and sub-picture
  // estimates and 140 thousand bytes a still; no further disc margin.
  int32_t GetDataSize() override;
  uint64_t GetDataBytes() override;
  uint64_t GetRequiredDiskSpace() override;
  // The data of the still stream's first play.
  ooObj* GetMainData() override;
  // A new audio stream is not synchronised.
  void OnAudioStreamAdded(OAudioStream* stream) override;
  // One scene, once the stream holds a still.
  bool PrepareScene(OScene* scene, bool flag) override;
  // The track's rows, then the still stream's.
  void AddPropertyEntry(CPropertyEntry* group) override;

 protected:
  // The still stream of the member, made as the class (and the project
  // committed) when missing.
  OStillStream* ReachStillStream(int32_t classId);

 private:
  TZuzIDSwizzler<ooObj> mStillStream;
};

class OStillShowTrack : public OStillTrack {
  DM_PERSISTENT_CLASS(OStillShowTrack);

 public:
  // A track "<asset>-t" (made unique) in the folder with one play of the
  // still at 00:00:00:00; the still's project is committed. Held.
  static OStillShowTrack* CreateForData(OTrackGroup* folder, ooObj* data);
  // The still-show stream (made when missing).
  OStillStream* GetStillStream() override;

  // The sub-picture half of the language defaults only. No audio (an
  // error); a sub-picture with a display stop, fade, scroll or wipe is
  // refused with an error naming it.
  void SaveLanguageSettings() override;
  void ApplyLanguageSettings() override;
  bool CanAddAudioStream(OAudioStream* stream) override;
  bool MapTime(ooObj* from, ooObj* to, const CTimecode& in, CTimecode& out) override;
};

class OSlideShowTrack : public OStillTrack {
  DM_PERSISTENT_CLASS(OSlideShowTrack);

 public:
  // As OStillShowTrack::CreateForData.
  static OSlideShowTrack* CreateForData(OTrackGroup* folder, ooObj* data);
  // The slide-show stream (made when missing).
  OStillStream* GetStillStream() override;

  bool IsTimedLikeVideo() override { return true; }
  bool CanHaveAudioStreams() override { return true; }
  bool CanHaveSubPicStreams() override { return true; }

  // A time on a slide gives the slide's start.
  CTimecode SnapTime(CTimecode& out, const CTimecode& in, int32_t mode) override;
};

class OStillMenuTrack : public OStillShowTrack {
  DM_PERSISTENT_CLASS(OStillMenuTrack);

 public:
  // As OStillShowTrack::CreateForData.
  static OStillMenuTrack* CreateForData(OTrackGroup* folder, ooObj* data);
  // The still-menu stream (made when missing).
  OStillStream* GetStillStream() override;

  bool CanHaveSubPicStreams() override { return true; }
  // A still menu shows no highlight stream of its own.
  bool HasHighlightStream() override { return false; }

  // No audio (an error); one sub-picture, without display stop, fade,
  // scroll or wipe, always at 00:00:00:00; every time snaps there.
  bool CanAddAudioStream(OAudioStream* stream) override;
  bool MapTime(ooObj* from, ooObj* to, const CTimecode& in, CTimecode& out) override;
  CTimecode SnapTime(CTimecode& out, const CTimecode& in, int32_t mode) override;
};
