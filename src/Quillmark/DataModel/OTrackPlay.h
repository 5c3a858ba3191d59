// The plays of a track's streams, play references whose start lies on the
// track's timeline:
// OTrackPlay (139): what every track play adds (its owner video play, the
// stream limit, data and video time); one selection kind for all;
// OAudioPlay (131): a play of an audio asset;
// OSubPicPlay (134): a play of a sub-picture asset, with its repeat;
// OStillPlay (135), OSlideShowPlay (282), OStillShowPlay (283) and
// OStillMenuPlay (284): plays of still assets on the still tracks.
// The audio plays are defined in OAudioPlay.cpp, the still plays in
// OStillPlay.cpp. The video plays are in OVideoPlay.h, the highlight plays
// in OHighlightPlay.h.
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

 protected:
  // The candidate when the play-reference rule takes it and it is of the
  // class; otherwise the current data (null for a null candidate).
  ooObj* TakeDataOfClass(ooObj* data, int32_t classId);
};

class OAudioPlay : public OTrackPlay {
  DM_PERSISTENT_CLASS(OAudioPlay);

 public:
  // Stores the start in the video as it is, refreshes the duration and
  // tells listeners of the start and of its key; the audio stream moves
  // its plays through it.
  virtual bool StoreStartTime(const CTimecode& time);
  // Audio assets only (class 90); anything else leaves the current data.
  ooObj* CheckData(ooObj* data) override;
  // Audio plays of a stream never overlap.
  bool CanOverlap() override;
  // With validation, inside a stream, the stream moves the play (and so
  // every play of the stream); otherwise the start is stored here.
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;
  // The track-play rule, then: an unsynchronised stream moves left only
  // until its first play reaches 00:00:00:00; a synchronised one keeps the
  // play at or after its asset's start timecode.
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  // In a synchronised stream the start within the data follows the play's
  // place in the video (the asset heard where its own timecode says).
  void UpdateDuration() override;
  // A real file shorter than the play cuts the play to end on its last
  // frame; a place holder changes nothing.
  void FitToData(bool placeHolder, ooObj* object) override;
  // Kilobytes: whole kilobits a second / 8 x whole seconds of the length,
  // for the audio kinds (classes 91 to 94); else 0.
  int32_t GetPlaySize() override;
  // A play pasted where another starts goes behind the stream's last play.
  bool CheckPasted() override;
};

class OSubPicPlay : public OTrackPlay {
  DM_PERSISTENT_CLASS(OSubPicPlay);
  DM_PROPERTY_INTERFACE();

 public:
  bool GetSubpictureRepeat() const { return mRepeat != 0; }
  int32_t GetRepeatInterval() const { return mRepeatInterval; }
  // Run when Subpicture Repeat changes; nothing here.
  virtual void SubpictureRepeatChanged() {}
  // Stores the byte as given; false when unchanged. Otherwise listeners
  // hear of the flag, of Repeat Interval (editable with the flag) and
  // 1401.
  bool SetSubpictureRepeat(uint8_t repeat);
  // Whether the sub-picture's commands hold a display stop; false
  // without data.
  bool HasDisplayStop();
  // A highlight of the track's highlight stream at the play's start.
  bool HasHighlightAtStart();
  // On a still-menu or still-show track.
  bool IsOnStillTrack();
  // Warns (no sender) when the play runs past the end of the scene at its
  // start; true when it does not.
  bool CheckSceneBoundary(message_action_t target);
  // Only a sub-picture without a display stop may overlap.
  bool CanOverlap() override;
  // A display stop fixes the length to the asset's; otherwise the play
  // runs up to the next play of the stream or to the last frame of the
  // scene at its start.
  CDuration ValidateDuration(const CDuration& record) override;
  // The track-play rules, then the scene-boundary warning on the General
  // page.
  void SyncFrameType() override;
  // Also remembers the stream's earlier play for the update after a move.
  CTimecode ValidateStartTimeToVideo(const CTimecode& time) override;
  // The track-play rule; the remembered and the present earlier play take their lengths again.
  void UpdateDuration() override;
  // Pasted at the start of an open-ended play: to its middle frame; at
  // the start of one with a display stop: behind the stream's last play.
  bool CheckPasted() override;
  // The asset's new length (7203) fits the play again.
  void LinkedObjectChanged(ooObj* object, uint32_t id, int32_t value) override;
  bool CheckValidity(message_action_t target) override;
  void DropReferences() override;

 private:
  TZuzSwizzler<ooObj> mEarlierPlay;
  uint8_t mRepeat = 0;
  int32_t mRepeatInterval = 2;
};

class OStillPlay : public OTrackPlay {
  DM_PERSISTENT_CLASS(OStillPlay);

 public:
  // The only play of its stream stays (refused with an error).
  bool CanRemove() override;
  // No checks of its own.
  bool CheckValidity(message_action_t target) override;
  // Still assets only (class 85); anything else leaves the current data.
  ooObj* CheckData(ooObj* data) override;
  // With V the start in the video, D the data's start timecode and S the
  // start within the data: t + V - D - S, and back t + D + S - V.
  CTimecode DataTimeToVideoTime(const CTimecode& time) override;
  CTimecode VideoTimeToDataTime(const CTimecode& time) override;
};

// A slide: with validation (ripple) a change of its start or length is
// handed to its slide-show stream, which lays every slide out again end
// to end; a slide shorter than 0.4 second is refused.
class OSlideShowPlay : public OStillPlay {
  DM_PERSISTENT_CLASS(OSlideShowPlay);

 public:
  bool SetDurationRecord(const CDuration& record, bool validate) override;
  CDuration ValidateDuration(const CDuration& record) override;
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;
};

class OStillShowPlay : public OSlideShowPlay {
  DM_PERSISTENT_CLASS(OStillShowPlay);
};

class OStillMenuPlay : public OStillPlay {
  DM_PERSISTENT_CLASS(OStillMenuPlay);

 public:
  // A menu still always covers the first frame of its still: start
  // 00:00:00:00, length 00:00:00:01.
  CDuration ValidateDuration(const CDuration& record) override;
};
