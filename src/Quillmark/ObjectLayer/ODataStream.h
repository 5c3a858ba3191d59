// ODataStream (150): the ordered list of the plays of one stream of a
// track, kept sorted by each play's start time to video (a double key on
// "Start Time To Video"). It finds plays by time, inserts plays for data
// items, checks them against the stream's resolution and drop type (those
// of its first play; 2 while it is empty), and cuts or shifts the whole
// stream. The base stream makes no plays and accepts no drops; the stream
// kinds of the data model do.
#pragma once

#include "OPlayReference.h"
#include "ooList.h"

#include "Duration.h"
#include "Timecode.h"

#include <cstdint>

class ooIterator;
class ooKey;

inline constexpr int32_t kODataStreamClassId = 150;

class ODataStream : public ooOrderedList {
 public:
  // Element class 130, double key on "Start Time To Video", not unique.
  ODataStream();

  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;
  // Index 0 is the stream itself.
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  bool RemoveChild(ooObj* child) override;

  // ---- the stream's own virtual operations -----------------------------------
  virtual drop_nondrop_t GetDropType();
  virtual CTimecode GetDropOrigin();
  virtual CTimecode ToVideoTime(const CTimecode& time);
  virtual CTimecode ToTrackTime(const CTimecode& time);
  virtual OPlayReference* DropData(int32_t classId, int32_t objectId, const CTimecode& time);
  virtual bool AcceptsData(int32_t classId, int32_t objectId, CTimecode& time);
  // May move the time; InsertPlay starts the new play at the moved time.
  virtual bool CheckData(ooObj* data, CTimecode& time);
  virtual bool CheckFormat(ooObj* data);
  virtual void PlaysChanged();
  virtual OPlayReference* CreatePlay(ooObj* data);
  virtual bool AddPlay(OPlayReference* play, bool check, bool notify);
  virtual void SetPlayStart(OPlayReference* play, const CTimecode& time);
  virtual bool CheckPlay(OPlayReference* play);
  virtual void PlayAdded(OPlayReference* play);
  virtual void RemovePlay(OPlayReference* play);
  virtual bool CanRemovePlay(OPlayReference* play);
  virtual void PlayRemoved(OPlayReference* play);
  virtual ooIterator* NewPlayIterator(ooKey* key, bool forward, int32_t start);
  virtual void CutBefore(const CTimecode& time);
  virtual void CutAfter(const CTimecode& time);
  virtual OPlayReference* GetPlayAt(const CTimecode& time);
  virtual OPlayReference* GetPlayBefore(const CTimecode& time);
  virtual OPlayReference* GetPlayAfter(const CTimecode& time);
  virtual int32_t GetPlayCount();
  virtual resolution_t GetResolution();
  virtual bool IsCompatibleWith(ODataStream* other);

  // ---- non-virtual operations -------------------------------------------------------
  OPlayReference* InsertPlay(ooObj* data, const CTimecode& time, bool check, bool notify);
  OPlayReference* GetFirstPlay();
  OPlayReference* GetLastPlay();
  OPlayReference* GetPlayBeforePlay(OPlayReference* play);
  OPlayReference* GetPlayAfterPlay(OPlayReference* play);
  CTimecode GetStartTime();
  CTimecode GetEndTime();
  CTimecode GetLength();
  bool GetDataOrigin(CTimecode& origin);
  void ShiftPlays(const CTimecode& offset, bool earlier);

  static ooClassRegistration sClass;

 private:
  // The first play met walking with a key on the start time (relation) in
  // the direction; every play without a key.
  OPlayReference* Find(const CTimecode* time, uint32_t relation, bool forward);
};
