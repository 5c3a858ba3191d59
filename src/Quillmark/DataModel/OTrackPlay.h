// The plays of a track's streams, play references whose start lies on the
// track's timeline:
// OTrackPlay (139): what every track play adds (its owner video play, the
// stream limit, data and video time); one selection kind for all;
// OAudioPlay (131): a play of an audio asset;
// OSubPicPlay (134): a play of a sub-picture asset, with its repeat;
// OStillPlay (135), OSlideShowPlay (282), OStillShowPlay (283) and
// OStillMenuPlay (284): plays of still assets on the still tracks.
// The video plays are in OVideoPlay.h, the highlight plays in
// OHighlightPlay.h.
#pragma once

#include "dmPersistentClass.h"

#include "OPlayReference.h"
#include "ooDataModelFaces.h"

#include "Duration.h"
#include "MString.h"
#include "Timecode.h"

#include <cstdint>

class OVideoPlay;

inline constexpr int32_t kOAudioPlayClassId = 131;
inline constexpr int32_t kOSubPicPlayClassId = 134;
inline constexpr int32_t kOStillPlayClassId = 135;
inline constexpr int32_t kOSlideShowPlayClassId = 282;
inline constexpr int32_t kOStillShowPlayClassId = 283;
inline constexpr int32_t kOStillMenuPlayClassId = 284;

inline constexpr uint32_t kOSubPicPlayRepeatId = 0x52C03458;
inline constexpr uint32_t kOSubPicPlayRepeatIntervalId = 0x5AC03459;

class OTrackPlay : public OPlayReference {
  DM_PERSISTENT_CLASS(OTrackPlay);

 public:
  // The video play that owns the play's stream (a story or angle play);
  // null when none or outside a stream.
  virtual OVideoPlay* GetOwnerVideoPlay();
  // The wanted start kept inside the stream's limit: a start before it
  // takes the limit's start, a start after it the current start, or the
  // limit's start when the current start lies outside too.
  virtual CTimecode ConstrainStartTime(const CTimecode& time);
  virtual CTimecode DataTimeToVideoTime(const CTimecode& time);
  virtual CTimecode VideoTimeToDataTime(const CTimecode& time);

  // Clears the owning track's Multiplexed flag; the track notifies only
  // when the flag was set.
  void MarkTrackNotMultiplexed();
  // The limit of the stream holding the play; false when none.
  bool GetStreamLimit(CDuration& limit);

  // Every track play is one kind to a selection.
  int32_t GetKind() override { return kOTrackPlayClassId; }
  // A change of data, duration or start leaves the track to multiplex
  // again; the duration is cut at the stream limit's last frame.
  void DataChanged(ooObj* previous) override;
  CDuration ValidateDuration(const CDuration& record) override;
  void SyncFrameType() override;
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  void UpdateDuration() override;
  // Inside a story or angle play with data the play is timed on that
  // play's video timecode; elsewhere the times are the same.
  CTimecode ToVideoTime(const CTimecode& time) override;
  CTimecode ToTrackTime(const CTimecode& time) override;
  // The data start of the owning track; zero without a track.
  CTimecode GetDropOrigin() override;
  // "<path> <start> to <end>", drop-frame times for drop type 1.
  MString GetQuickDescription(int32_t kind) override;
};

class OAudioPlay : public OTrackPlay {
  DM_PERSISTENT_CLASS(OAudioPlay);

 public:
  // PENDING: Plays VI (audio data, start times and sizes).
  virtual bool StoreStartTime(const CTimecode& time);
  ooObj* CheckData(ooObj* data) override;
  bool CanOverlap() override;
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  void UpdateDuration() override;
  void FitToData(bool flag, ooObj* object) override;
  int32_t GetPlaySize() override;
  bool CheckPasted() override;
  void SyncFrameType() override;
  bool CheckValidity(message_action_t target) override;
};

class OSubPicPlay : public OTrackPlay {
  DM_PERSISTENT_CLASS(OSubPicPlay);
  DM_PROPERTY_INTERFACE();

 public:
  bool GetSubpictureRepeat() const { return mRepeat != 0; }
  int32_t GetRepeatInterval() const { return mRepeatInterval; }
  virtual void SubpictureRepeatChanged() {}
  // PENDING: Plays VI (repeat, scene boundaries, start time and length).
  bool SetSubpictureRepeat(bool repeat);
  bool CheckSceneBoundary(message_action_t target);
  bool CanOverlap() override;
  CDuration ValidateDuration(const CDuration& record) override;
  void SyncFrameType() override;
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  void UpdateDuration() override;
  bool CheckPasted() override;
  void LinkedObjectChanged(ooObj* object, uint32_t id, int32_t value) override;
  bool CheckValidity(message_action_t target) override;
  void DropReferences() override;

 private:
  uint8_t mRepeat = 0;
  int32_t mRepeatInterval = 2;
};

class OStillPlay : public OTrackPlay {
  DM_PERSISTENT_CLASS(OStillPlay);

 public:
  // PENDING: Plays VI (still data, durations and times).
  bool CanRemove() override;
  bool CheckValidity(message_action_t target) override;
  ooObj* CheckData(ooObj* data) override;
  void UpdateDuration() override;
  CTimecode DataTimeToVideoTime(const CTimecode& time) override;
  CTimecode VideoTimeToDataTime(const CTimecode& time) override;
};

class OSlideShowPlay : public OStillPlay {
  DM_PERSISTENT_CLASS(OSlideShowPlay);

 public:
  // PENDING: Plays VI (plays that follow one another).
  bool SetDurationRecord(const CDuration& record, bool validate) override;
  CDuration ValidateDuration(const CDuration& record) override;
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;
  void DataChanged(ooObj* previous) override;
  void SyncFrameType() override;
};

class OStillShowPlay : public OSlideShowPlay {
  DM_PERSISTENT_CLASS(OStillShowPlay);
};

class OStillMenuPlay : public OStillPlay {
  DM_PERSISTENT_CLASS(OStillMenuPlay);

 public:
  // PENDING: Plays VI (a menu still's length).
  CDuration ValidateDuration(const CDuration& record) override;
  void DataChanged(ooObj* previous) override;
  void SyncFrameType() override;
};
