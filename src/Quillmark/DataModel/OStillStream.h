// The still streams of the still tracks:
// OStillStream (158): still plays, each a picture held for its length;
// OSlideShowStream (162): slides laid out end to end;
// OStillShowStream (163): slides of one fixed length;
// OStillMenuStream (164): the one still of a still menu.
#pragma once

#include "OTrackDataStream.h"

#include <cstdint>

inline constexpr int32_t kOStillStreamClassId = 158;
inline constexpr int32_t kOSlideShowStreamClassId = 162;
inline constexpr int32_t kOStillShowStreamClassId = 163;
inline constexpr int32_t kOStillMenuStreamClassId = 164;

class OStillStream : public OImageStream {
  DM_PERSISTENT_CLASS(OStillStream);

 public:
  // Element class 135.
  OStillStream();

  // Still assets (85, 86, 87) only. A still may follow the span the
  // stream covers (the data stream's check alone); the track's scenes
  // follow each new still, and a removal closes the gap. The valid span
  // runs from the first still to the last one's end; each still counts
  // 140 thousand bytes.
  bool AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) override;
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  void PlayRemoved(OPlayReference* play) override;
  bool GetValidDuration(CDuration& duration) override;
  int32_t GetDataSize() override;
};

class OSlideShowStream : public OStillStream {
  DM_PERSISTENT_CLASS(OSlideShowStream);

 public:
  // Element class 282.
  OSlideShowStream();

  // The play at the start in the range for the range's length, every
  // other play laid out again end to end from 00:00:00:00 in its order;
  // the play moves in front of the play whose slot holds the start, or
  // to the end.
  virtual void PlacePlay(OPlayReference* play, const CDuration& range);
  // The length another play keeps while one is placed: its own.
  virtual CDuration AdjustDuration(const CDuration& own, const CDuration& changed);
  // A new slide takes the last one's length and drop type and starts at
  // the start of the slide it is dropped on (going behind it), else
  // behind the last one; the later slides move on.
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  OPlayReference* DropData(int32_t classId, int32_t objectId, const CTimecode& time) override;
};

class OStillShowStream : public OSlideShowStream {
  DM_PERSISTENT_CLASS(OStillShowStream);

 public:
  // Element class 283.
  OStillShowStream();

  // Every still lasts 13 frames at 25 frames a second, 15 at 30.
  void PlacePlay(OPlayReference* play, const CDuration& range) override;
  CDuration AdjustDuration(const CDuration& own, const CDuration& changed) override;
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckPlay(OPlayReference* play) override;
};

class OStillMenuStream : public OStillStream {
  DM_PERSISTENT_CLASS(OStillMenuStream);

 public:
  // Element class 284.
  OStillMenuStream();

  // One still only, at 00:00:00:00 for one frame.
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckData(ooObj* data, CTimecode& time) override;
  bool CheckPlay(OPlayReference* play) override;
};
