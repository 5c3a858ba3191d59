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

  ODataStream* GetMainStream() override;
  bool CanHaveHighlights() override { return true; }

  // PENDING: Tracks VIII (still sizes, main data and scenes).
  int32_t GetDataSize() override;
  uint64_t GetDataBytes() override;
  uint64_t GetRequiredDiskSpace() override;
  ooObj* GetMainData() override;
  void OnAudioStreamAdded(OAudioStream* stream) override;
  bool PrepareScene(OScene* scene, bool flag) override;
  void AddPropertyEntry(CPropertyEntry* group) override;

 protected:
  // The still stream of the member, made as the class when missing.
  OStillStream* ReachStillStream(int32_t classId);

 private:
  TZuzIDSwizzler<ooObj> mStillStream;
};

class OStillShowTrack : public OStillTrack {
  DM_PERSISTENT_CLASS(OStillShowTrack);

 public:
  // PENDING: Tracks VIII (a track for a still asset, in the folder; held).
  static OStillShowTrack* CreateForData(OTrackGroup* folder, ooObj* data);
  // The still-show stream (made when missing).
  OStillStream* GetStillStream() override;

  // PENDING: Tracks VIII (languages, audio and times).
  void SaveLanguageSettings() override;
  void ApplyLanguageSettings() override;
  bool CanAddAudioStream(OAudioStream* stream) override;
  bool MapTime(ooObj* from, ooObj* to, const CTimecode& in, CTimecode& out) override;
};

class OSlideShowTrack : public OStillTrack {
  DM_PERSISTENT_CLASS(OSlideShowTrack);

 public:
  // PENDING: Tracks VIII (a track for a still asset, in the folder; held).
  static OSlideShowTrack* CreateForData(OTrackGroup* folder, ooObj* data);
  // The slide-show stream (made when missing).
  OStillStream* GetStillStream() override;

  bool IsTimedLikeVideo() override { return true; }
  bool CanHaveAudioStreams() override { return true; }
  bool CanHaveSubPicStreams() override { return true; }

  // PENDING: Tracks VIII.
  CTimecode SnapTime(CTimecode& out, const CTimecode& in, int32_t mode) override;
};

class OStillMenuTrack : public OStillShowTrack {
  DM_PERSISTENT_CLASS(OStillMenuTrack);

 public:
  // PENDING: Tracks VIII (a track for a still asset, in the folder; held).
  static OStillMenuTrack* CreateForData(OTrackGroup* folder, ooObj* data);
  // The still-menu stream (made when missing).
  OStillStream* GetStillStream() override;

  bool CanHaveSubPicStreams() override { return true; }
  // A still menu shows no highlight stream of its own.
  bool HasHighlightStream() override { return false; }

  // PENDING: Tracks VIII.
  bool CanAddAudioStream(OAudioStream* stream) override;
  bool MapTime(ooObj* from, ooObj* to, const CTimecode& in, CTimecode& out) override;
  CTimecode SnapTime(CTimecode& out, const CTimecode& in, int32_t mode) override;
};
