// OTimecode (73): a timecode value that data-model objects own (scene and
// chapter breaks derive from it). A new time passes ConvertTime first; a
// change is broadcast as 0xF0C015D7 and reported to the parent.
#pragma once

#include "ooObj.h"

#include "Timecode.h"

#include <cstdint>

inline constexpr int32_t kOTimecodeClassId = 73;
inline constexpr uint32_t kOTimecodeTimeId = 0xF0C015D7;

class OTimecode : public ooObj {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // True when the converted time differs from the stored one (then stored,
  // announced and marked).
  virtual bool SetTimecode(const CTimecode& time);
  virtual void TimecodeChanged() {}
  virtual CTimecode GetTimecode() const { return mTime; }
  virtual bool SetTime(const CTimecode& time) { return SetTimecode(time); }
  virtual CTimecode GetTime() { return GetTimecode(); }

  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;

  static ooClassRegistration sClass;

 protected:
  CTimecode mTime;
};
