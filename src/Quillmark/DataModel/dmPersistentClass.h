// The mechanical members every persistent class of the data model has, by
// the object layer's pattern (ooClassRegistration.h): the registration
// record, the description builder, registration and withdrawal, the
// factory the database calls (New), the creation function (Create: made,
// given its defaults by InitNew and held for the calling thread, in no
// database), the class-id and metaclass getters and IsInstanceOf (true for
// the class's own id, else its base's answer).
//
// DM_PERSISTENT_CLASS(Class) declares them inside the class;
// DM_DEFINE_PERSISTENT(Class, Base, classId) defines all but InitMetaClass,
// which each class writes from its member table and ends with
// dmFinishMetaClass.
#pragma once

#include "ooClassRegistration.h"
#include "ooObj.h"

#include "ZuzRecordMember.h"

#include <cstdint>

class CPropertyEntry;
class CZuzMember;
class CZuzSwizzlerBase;

#define DM_PERSISTENT_CLASS(Class)                                                     \
 public:                                                                               \
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId); \
  static void Register();                                                              \
  static void Withdraw();                                                              \
  static void New(CZuzSwizzlerBase& result);                                           \
  static Class* Create();                                                              \
  uint32_t GetClassID() const override;                                                \
  CZuzRecordMember* GetMetaClass() const override;                                     \
  bool IsInstanceOf(int32_t classId) override;                                         \
  static ooClassRegistration sClass

#define DM_DEFINE_PERSISTENT(Class, Base, kClassId)                                     \
  void Class::Register() { sClass.table = InitMetaClass(nullptr, uint32_t(kClassId)); } \
  void Class::Withdraw() { sClass.Withdraw(); }                                         \
  void Class::New(CZuzSwizzlerBase& result) { result.AssignObject(new Class()); }       \
  Class* Class::Create() { return dynamic_cast<Class*>(ooObj::CreateHeld(kClassId)); }  \
  uint32_t Class::GetClassID() const { return uint32_t(kClassId); }                     \
  CZuzRecordMember* Class::GetMetaClass() const { return sClass.table; }                \
  bool Class::IsInstanceOf(int32_t classId) { return classId == kClassId || Base::IsInstanceOf(classId); }

// The property interface a class shows its members through (rows, values,
// edits, enumerations). DM_PROPERTY_INTERFACE declares it inside the class.
#define DM_PROPERTY_INTERFACE()                                                    \
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override; \
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override; \
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;                     \
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;                       \
  void AddPropertyEntry(CPropertyEntry* group) override;                           \
  void AddEnum(CPropertyEntry* entry) override

// The rows, their values and choices as the base's: for a class that only
// decides which rows may change and show (CanModify, CanShow).
#define DM_PROPERTY_ROWS_OF_BASE(Class, Base)                                            \
  bool Class::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {        \
    return Base::GetPropertyValue(entry, id, value);                                     \
  }                                                                                      \
  bool Class::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {        \
    return Base::SetPropertyValue(entry, id, value);                                     \
  }                                                                                      \
  void Class::AddPropertyEntry(CPropertyEntry* group) { Base::AddPropertyEntry(group); } \
  void Class::AddEnum(CPropertyEntry* entry) { Base::AddEnum(entry); }

// The end of every InitMetaClass: the class's own chain goes in front of
// what a subclass handed down, the base adds its own in front of that (the
// most basic class's members come first in the record), and the table is
// named when it is this class's.
template <class Base>
CZuzRecordMember* dmFinishMetaClass(ooClassRegistration& registration, CZuzMember* own,
                                    CZuzRecordMember* members, uint32_t classId) {
  return registration.Finish(Base::InitMetaClass(ooChainMembers(own, members), classId), classId);
}
