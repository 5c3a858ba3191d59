// OPlayReference (130): a play places a stretch of one data item (class 82,
// reached through its data face) on the timeline of a data stream. It keeps
// where it starts on the timeline (S, "Start Time To Video"), the stretch of
// its data it plays as a duration record (resolution, drop type, start D
// and duration L), and a reference to the data. The timing operations keep
// a play inside its data and clear of its neighbours in the stream.
//
// The duration record is stored as its four members ("Resolution",
// "Drop Type", "Start Time", "Duration"); GetDurationRecord assembles it.
// Every play kind of the data model derives from this class.
#pragma once

#include "ooObj.h"

#include "Duration.h"
#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class ODataFace;
class ODataStream;
class OIcon;

inline constexpr int32_t kOPlayReferenceClassId = 130;

inline constexpr uint32_t kOPlayStartTimeToVideoId = 0xF0C032C9;
inline constexpr uint32_t kOPlayResolutionId = 7200;
inline constexpr uint32_t kOPlayDropTypeId = 7201;
inline constexpr uint32_t kOPlayStartTimeId = 7202;
inline constexpr uint32_t kOPlayDurationId = 7203;
inline constexpr uint32_t kOPlayDataId = 0x20C032C8;
inline constexpr uint32_t kOPlayDurationRecordId = 0xF0C032CA;
inline constexpr uint32_t kOPlayEndInTrackKeyId = 0xF0C032CC;
inline constexpr uint32_t kOPlayStartInTrackKeyId = 0xF0C032CD;
inline constexpr uint32_t kOPlayDebugStartTimeToVideoId = 0xF0C032D3;
inline constexpr uint32_t kOPlayDebugStartTimeId = 0xF0C032D4;
inline constexpr uint32_t kOPlayDebugDurationId = 0xF0C032D5;

// The resolution a stream answers while it has no plays.
inline constexpr int32_t kResolutionNone = 2;

// The choices of a Resolution row (NTSC, PAL) or a Drop Type row; false
// for any other row. Plays and data items show the same texts.
bool ooAddTimingEnum(CPropertyEntry* entry, uint32_t resolutionId, uint32_t dropTypeId);

class OPlayReference : public ooObj {
 public:
  OPlayReference();
  ~OPlayReference() override;

  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  // 0xF0C032CC and 0xF0C032CD: the end and start in track time in the
  // timecode's double form, converted to the wanted type.
  bool GetValue(uint32_t tag, uint8_t type, void* out) override;

  // ---- ooObj -------------------------------------------------------------------
  void DropReferences() override;
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  void LinkedObjectChanged(ooObj* object, uint32_t id, int32_t value) override;
  ooObj* CreateChild(int32_t classId) override;

  // ---- property interface ----------------------------------------------------------
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  void AddEnum(CPropertyEntry* entry) override;
  bool IsInstanceOf(int32_t classId) override;
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  MString GetQuickDescription(int32_t kind) override;

  // ---- the play's own virtual operations --------------------------------------
  virtual bool CheckPasted();
  virtual OIcon* GetIcon();
  virtual ooObj* CheckData(ooObj* data);
  virtual void DataChanged(ooObj* previous);
  virtual bool CanOverlap();
  virtual bool SetDurationRecord(const CDuration& record, bool validate);
  virtual CDuration ValidateDuration(const CDuration& record);
  virtual void SyncFrameType();
  virtual CDuration GetDurationRecord();
  virtual CDuration GetVideoDurationRecord();
  virtual CDuration GetTrackDurationRecord();
  virtual bool SetVideoDurationRecord(const CDuration& record, bool validate);
  virtual bool SetStartTimeToVideo(const CTimecode& time, bool validate);
  virtual CTimecode ValidateStartTimeToVideo(const CTimecode& time);
  virtual void UpdateDuration();
  virtual bool SetEndTimeToVideo(const CTimecode& time, bool validate);
  virtual bool SetStartTimeInTrack(const CTimecode& time, bool validate);
  virtual CTimecode GetStartTimeInTrack();
  virtual CTimecode GetEndTimeInTrack();
  virtual void FitToData(bool flag, ooObj* object);
  virtual CTimecode ToVideoTime(const CTimecode& time);
  virtual CTimecode ToTrackTime(const CTimecode& time);
  virtual int32_t GetPlaySize();
  virtual CTimecode GetStartTime();
  virtual CTimecode GetDuration();
  virtual CTimecode GetEndTime();
  virtual bool SetStartTime(const CTimecode& time, bool validate);
  virtual bool SetEndTime(const CTimecode& time, bool validate);
  virtual bool SetDuration(const CTimecode& time, bool validate);
  virtual CTimecode GetDropOrigin();
  virtual CTimecode GetStartTimeUI();
  virtual bool SetStartTimeUI(const CTimecode& time, bool validate);
  virtual CTimecode GetDurationUI();
  virtual bool SetDurationUI(const CTimecode& time, bool validate);
  virtual CTimecode GetEndTimeToVideoUI();
  virtual bool SetEndTimeToVideoUI(const CTimecode& time, bool validate);
  virtual CTimecode GetStartTimeToVideoUI();
  virtual bool SetStartTimeToVideoUI(const CTimecode& time, bool validate);

  // ---- non-virtual operations --------------------------------------------------------
  // The stream that holds the play, held for the thread; null when none.
  ODataStream* GetDataStream();
  // The data, loaded on first use; null when none or not found.
  ooObj* GetData();
  // The data's face; null without data.
  ODataFace* GetDataFace();
  bool SetData(ooObj* data, bool validate);
  resolution_t GetResolution() const { return resolution_t(mResolution); }
  void SetResolution(int32_t resolution);
  drop_nondrop_t GetDropType() const { return drop_nondrop_t(mDropType); }
  void SetDropType(drop_nondrop_t type);
  CTimecode GetStartTimeToVideo() const { return mStartTimeToVideo; }
  CTimecode GetEndTimeToVideo();
  CTimecode GetDataStartTime();
  // The base behaviour of UpdateDuration: the stored record again, validated.
  void ReapplyDuration();
  // Without data these answer the play's own stretch from
  // GetDataStartTime (00:00:00:00), and OverlapsData answers false.
  CTimecode GetAbsoluteStartTime();
  CTimecode GetAbsoluteStartTimeUI();
  CTimecode GetAbsoluteEndTime();
  bool OverlapsData(ooObj* other);
  OPlayReference* GetNextPlay();
  OPlayReference* GetEarlierPlay();

  static ooClassRegistration sClass;

 protected:
  // Stores the record's four values without notification.
  void StoreRecord(const CDuration& record);
  // "<file path> <start> to <end>"; without data the span alone.
  MString DescribeSpan(const CTimecode& start, const CTimecode& end);
  // After a paste: whether the latest other play of the stream that starts
  // at or before this one starts at the same time, and the frame after the
  // end of the stream's last other play, where such a play goes.
  bool SharesStartInStream(ODataStream* stream);
  CTimecode GetTimeBehindStream(ODataStream* stream);

  CTimecode mStartTimeToVideo;
  int32_t mResolution = 0;
  int32_t mDropType = 0;
  CTimecode mStart;
  CTimecode mDuration;
  TZuzIDSwizzler<ooObj> mData;
};
