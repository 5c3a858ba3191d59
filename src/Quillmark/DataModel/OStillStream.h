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

  // PENDING: Streams VII (still plays and their span).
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

  // PENDING: Streams VII (slides end to end).
  virtual void PlacePlay(OPlayReference* play, const CDuration& range);
  virtual CDuration AdjustDuration(const CDuration& own, const CDuration& changed);
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckData(ooObj* data, CTimecode& time) override;
  bool CheckPlay(OPlayReference* play) override;
  void PlayAdded(OPlayReference* play) override;
  OPlayReference* DropData(int32_t classId, int32_t objectId, const CTimecode& time) override;
};

class OStillShowStream : public OSlideShowStream {
  DM_PERSISTENT_CLASS(OStillShowStream);

 public:
  // Element class 283.
  OStillShowStream();

  // PENDING: Streams VII (slides of one length).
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

  // PENDING: Streams VII (one still from the start).
  OPlayReference* CreatePlay(ooObj* data) override;
  bool CheckData(ooObj* data, CTimecode& time) override;
  bool CheckPlay(OPlayReference* play) override;
};
