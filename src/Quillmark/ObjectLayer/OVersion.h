// OVersion: the record of the program version that created or last changed
// a project. The project's disc root holds two: "CREATOR VERSION", made once,
// and "MODIFIER VERSION", restamped with the running program's numbers. The
// numbers come from the global version holder (CVersionControl); a record
// made while there is none holds zeros, and without a holder nothing is
// stamped or compared.
#pragma once

#include "OElement.h"

#include <cstdint>

inline constexpr int32_t kOVersionClassId = 272;
inline constexpr uint32_t kOVersionMajorId = 0x56C06A40;
inline constexpr uint32_t kOVersionMinorId = 0x56C06A41;
inline constexpr uint32_t kOVersionBugFixId = 0x56C06A42;
inline constexpr uint32_t kOVersionDataFormatId = 0x56C06A43;
inline constexpr uint32_t kOVersionBuildId = 0x5AC06A44;
// What SetToCurrent reports as the changed member.
inline constexpr uint32_t kOVersionStampedId = 1401;

class OVersion : public OElement {
 public:
  // The running program's numbers (zeros without a version holder).
  OVersion();
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  // A new initialised record, held for the calling thread; in no database.
  static OVersion* Create();
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // Copies the running program's numbers in and marks the record changed
  // (1401); nothing without a version holder.
  void SetToCurrent();
  // False, after reporting it, when the record's data format is newer than
  // the running program's.
  bool CheckVersion();
  int16_t GetDataFormatVersion() const { return mDataFormat; }
  int16_t GetMajorVersion() const { return mMajor; }
  int16_t GetMinorVersion() const { return mMinor; }
  int16_t GetBugFixVersion() const { return mBugFix; }
  int32_t GetBuildVersion() const { return mBuild; }

  // The creator record of the database's disc root; null without one.
  static OVersion* GetCreatorVersion(CZuzDatabaseBase* database);
  // The modifier record of the database's disc root; when `stamp` and the
  // record passes CheckVersion, it takes the running numbers and the
  // database is committed.
  static OVersion* UpdateModifierVersion(CZuzDatabaseBase* database, bool stamp);
  // True when no record named "CREATOR VERSION" is in the database.
  static bool LacksCreatorVersion(CZuzDatabaseBase* database);

  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

  static ooClassRegistration sClass;

 private:
  int16_t mMajor = 0;
  int16_t mMinor = 0;
  int16_t mBugFix = 0;
  int16_t mDataFormat = 0;
  int32_t mBuild = 0;
};
