// Automation faces of the engine's objects: databases, persistent objects,
// metaclasses, iterators (which are their own enumerators), attributes, set
// attributes and dynamic objects; the look-up of the face of an engine
// object by interface; and the module's table of creatable classes with
// their ProgIDs. The conventions are those of ZuzAutomationRecords.h.
//
// A face holds its engine object by a counted pointer. Asking a face for an
// interface it does not carry itself asks the engine object (a persistent
// object's face answers IZuzMetaClass no, but a dynamic object's face
// answers IZuzPersist with a persistent face of the same object). Include
// the engine class's header before using a face's engine-object getter.
//
// The file operations of the database face (close, copy, create, open,
// delete, commit, revert) answer failures as results rather than letting
// the engine's exceptions through: an engine error becomes E_FAIL
// (E_OUTOFMEMORY for the engine's out-of-memory code), the engine's code
// staying its last error (ZuzError.h).
#pragma once

#include "ZuzAutomationRecords.h"
#include "ZuzDispatch.h"
#include "ZuzSwizzler.h"
#include "ZuzDatabase.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzPersist.h"

#include <cstdint>
#include <string_view>

class CZuzClassTableIterator;
class CZuzDatabaseBase;
class CZuzIteratorBase;
class CZuzMetaClassBase;
class CZuzPersistBase;
class CZuzRefCntBase;

inline constexpr SZuzInterfaceID kZuzIIDDatabase = ZuzEngineInterfaceID(0x01);
inline constexpr SZuzInterfaceID kZuzIIDMetaClass = ZuzEngineInterfaceID(0x02);
inline constexpr SZuzInterfaceID kZuzIIDPersist = ZuzEngineInterfaceID(0x04);
inline constexpr SZuzInterfaceID kZuzIIDAttribute = ZuzEngineInterfaceID(0x05);
inline constexpr SZuzInterfaceID kZuzIIDSetAttribute = ZuzEngineInterfaceID(0x06);
inline constexpr SZuzInterfaceID kZuzIIDDynaObject = ZuzEngineInterfaceID(0x07);
inline constexpr SZuzInterfaceID kZuzIIDIterator = ZuzEngineInterfaceID(0x09);

// The class ID of the dynamic objects' class; objects of it and of the
// classes derived from it carry the dynamic face.
inline constexpr uint32_t kZuzDynaObjectClassID = 0x88000016;
// The root attribute class and the set attribute class.
inline constexpr uint32_t kZuzAttributeClassID = 0x84000000;
inline constexpr uint32_t kZuzSetAttributeClassID = 0x84EE0000;

// The face of the engine object for the interface (a counted pointer with
// one reference); E_NOINTERFACE when the object does not carry it, and
// E_POINTER for no object. kZuzIIDDispatch answers the object's main face.
int32_t ZuzQueryEngineObject(CZuzRefCntBase* object, const SZuzInterfaceID& interfaceID,
                             TZuzDispatchPtr<CZuzDispatch>& out);
// The main face of an engine object (null for none or an object without
// one).
TZuzDispatchPtr<CZuzDispatch> ZuzAutomationFace(CZuzRefCntBase* object);

// A face that stands for an engine object: unknown interfaces are asked of
// the object.
class CZuzObjectFace : public CZuzDispatch {
 public:
  int32_t QueryInterface(const SZuzInterfaceID& interfaceID, TZuzDispatchPtr<CZuzDispatch>& out) override;
};

// ---- persistent objects ----------------------------------------------------------------------------

class IZuzPersist : public CZuzObjectFace {
 public:
  explicit IZuzPersist(CZuzPersistBase* object);
  ~IZuzPersist() override;

  CZuzPersistBase* GetObject() const { return m_object.Get(); }
  CZuzRefCntBase* GetEngineObject() const override;

  int32_t Clone(TZuzDispatchPtr<IZuzPersist>* copy);
  int32_t CreateLike(CZuzDispatch* database, TZuzDispatchPtr<IZuzPersist>* object);
  int32_t GetDatabase(TZuzDispatchPtr<CZuzDispatch>* database);
  int32_t GetChangeState(uint8_t* state);
  int32_t GetID(int32_t* id);
  int32_t GetValue(int32_t tag, CZuzVariant* value);
  int32_t IsBusy(ZuzVariantBool* busy);
  int32_t IsDirty(ZuzVariantBool* dirty);
  int32_t IsStored(ZuzVariantBool* stored);
  int32_t GetFlag13(ZuzVariantBool* flag);
  int32_t SetBusy(ZuzVariantBool busy);
  int32_t SetDirty(ZuzVariantBool dirty);
  int32_t SetID(int32_t id);
  int32_t SetFlag13(ZuzVariantBool flag);
  int32_t SetValue(int32_t tag, const CZuzVariant& value);
  int32_t SetObject(int32_t tag, CZuzDispatch* object, ZuzVariantBool* changed);
  int32_t SelectRelated(int32_t tag, ZuzVariantBool deeply, CZuzDispatch* key,
                        TZuzDispatchPtr<CZuzDispatch>* iterator);
  int32_t GetRelatedObject(int32_t tag, TZuzDispatchPtr<IZuzPersist>* object);
  int32_t Relate(int32_t tag, CZuzDispatch* object, ZuzVariantBool* changed);
  int32_t IsRecordValid(ZuzVariantBool* valid);
  int32_t GetClassID(int32_t* classID);
  int32_t GetClassName(char16_t** name);
  int32_t FindMemberByLabel(const char16_t* label, TZuzDispatchPtr<IZuzMember>* member);
  int32_t GetMember(int32_t tag, TZuzDispatchPtr<IZuzMember>* member);
  int32_t GetMetaClass(TZuzDispatchPtr<CZuzDispatch>* meta);
  int32_t MakeKeyFor(int32_t tag, TZuzDispatchPtr<IZuzKey>* key);
  int32_t GetMemberName(int32_t tag, char16_t** name);
  int32_t GetMemberType(int32_t tag, uint8_t* type);
  int32_t GetFlag8(ZuzVariantBool* flag);
  int32_t GetFlag7(ZuzVariantBool* flag);
  int32_t GetFlag6(ZuzVariantBool* flag);
  int32_t SetFlag8(ZuzVariantBool flag);
  int32_t SetFlag7(ZuzVariantBool flag);
  int32_t SetFlag6(ZuzVariantBool flag);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

  int32_t GetFlagBit(uint16_t bit, ZuzVariantBool* flag);
  int32_t SetFlagBit(uint16_t bit, ZuzVariantBool flag);

  TZuzSwizzler<CZuzPersistBase> m_object;
};

// A member value by tag as a variant (empty when the object has no member
// with the tag), and a variant set into a member.
void ZuzGetValueVariant(CZuzPersistBase& object, uint32_t tag, CZuzVariant& value);
bool ZuzSetValueVariant(CZuzPersistBase& object, uint32_t tag, const CZuzVariant& value);

// ---- metaclasses -----------------------------------------------------------------------------------------

class IZuzMetaClass : public CZuzObjectFace {
 public:
  explicit IZuzMetaClass(CZuzMetaClassBase* meta);
  ~IZuzMetaClass() override;

  CZuzMetaClassBase* GetMetaClassObject() const { return m_meta.Get(); }
  CZuzRefCntBase* GetEngineObject() const override;

  int32_t AddParent(int32_t classID);
  int32_t FindIndex(CZuzDispatch* index, TZuzDispatchPtr<IZuzIndex>* found);
  int32_t FindIndexOfIndexClass(int16_t indexClass, TZuzDispatchPtr<IZuzIndex>* found);
  int32_t FindIndexByTags(CZuzDispatch* order, int32_t classID, TZuzDispatchPtr<IZuzIndex>* found);
  int32_t FindIndexByClass(int32_t indexClass, int32_t classID, TZuzDispatchPtr<IZuzIndex>* found);
  int32_t GetIndexClassAt(int32_t position, int32_t* indexClass);
  int32_t GetIndexCount(int16_t* count);
  int32_t GetIndexNumber(int32_t classID, CZuzDispatch* order, int16_t* number);
  int32_t GetIndexPosition(CZuzDispatch* index, int16_t* position);
  int32_t GetOrderAt(int32_t position, TZuzDispatchPtr<IZuzOrder>* order);
  int32_t GetIndexOwnerAt(int32_t position, int32_t* classID);
  // A key of the member's own type: key class 0x82000000 with the type
  // code in bits 23-16; nothing when no such key class is registered.
  int32_t NewKeyFor(int32_t tag, TZuzDispatchPtr<IZuzKey>* key);
  int32_t GetName(char16_t** name);
  int32_t GetParent(int32_t position, TZuzDispatchPtr<IZuzMetaClass>* parent);
  int32_t GetParentCount(int16_t* count);
  int32_t GetParentID(int32_t position, int32_t* classID);
  int32_t IsKindOf(int32_t classID, ZuzVariantBool* kind);
  int32_t HasFactory(ZuzVariantBool* has);
  int32_t GetAutomationFlag(ZuzVariantBool* flag);
  int32_t SetAutomationFlag(ZuzVariantBool flag);
  int32_t SetName(const char16_t* name);
  int32_t GetMember(int32_t tag, TZuzDispatchPtr<IZuzMember>* member);
  int32_t GetMemberDefault(int32_t tag, CZuzVariant* value);
  int32_t GetMemberLabel(int32_t tag, char16_t** label);
  int32_t GetMemberTagAt(int32_t position, int32_t* tag);
  int32_t GetMemberTypeOf(int32_t tag, uint8_t* type);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  class CZuzOrder* OrderAt(int32_t position) const;
  class CZuzMember* MemberOf(int32_t tag) const;

  TZuzSwizzler<CZuzMetaClassBase> m_meta;
};

// ---- databases ------------------------------------------------------------------------------------------------

class IZuzDatabase : public CZuzObjectFace {
 public:
  explicit IZuzDatabase(CZuzDatabaseBase* database);
  ~IZuzDatabase() override;

  CZuzDatabaseBase* GetDatabaseObject() const { return m_database.Get(); }
  CZuzRefCntBase* GetEngineObject() const override;

  int32_t Close();
  // Copies `count` objects (-1 all) into the target database, continuing
  // the iterator when one is given. E_POINTER without a target;
  // E_INVALIDARG for the database itself as target or an iterator argument
  // that is no iterator; E_FAIL unless both databases are open.
  int32_t CopyTo(CZuzDispatch* target, CZuzDispatch* iterator, int32_t count);
  int32_t Create();
  int32_t FileExists(ZuzVariantBool* exists);
  int32_t Open(int32_t access);
  // False for an error of the open (or of creating the file), with S_OK.
  int32_t OpenOrCreate(const char16_t* path, int32_t access, ZuzVariantBool* opened);
  // E_FAIL, deleting nothing, while the database is open: its file would
  // go on being written after it is gone.
  int32_t DeleteFile();
  int32_t SetPathName(const char16_t* path);
  int32_t CountObjects(int32_t classID, ZuzVariantBool deeply, int32_t* count);
  int32_t GetCloseAction(int32_t* action);
  int32_t GetFileName(char16_t** name);
  int32_t GetPathName(char16_t** path);
  int32_t AllocateIDs(int32_t count, int32_t* first);
  int32_t GetLocationPathName(char16_t** path);
  int32_t HasPendingWork(ZuzVariantBool* pending);
  int32_t IsOpen(ZuzVariantBool* open);
  int32_t IsStreamOpen(ZuzVariantBool* open);
  int32_t IsReadOnly(ZuzVariantBool* readOnly);
  int32_t GetFalse19(ZuzVariantBool* answer);
  int32_t GetFalse20(ZuzVariantBool* answer);
  int32_t SetCloseAction(uint8_t flag);
  int32_t AddObject(CZuzDispatch* object);
  int32_t AddObjectAndParts(CZuzDispatch* object);
  int32_t SetSweep(ZuzVariantBool sweep);
  int32_t FindObject(CZuzDispatch* order, int32_t option, TZuzDispatchPtr<IZuzPersist>* object);
  int32_t Find(int32_t classID, ZuzVariantBool deeply, CZuzDispatch* key, int32_t option,
               TZuzDispatchPtr<IZuzPersist>* object);
  int32_t ObjectHook1(CZuzDispatch* a, CZuzDispatch* b, ZuzVariantBool flag, ZuzVariantBool* answer);
  int32_t ObjectHook2(CZuzDispatch* object, CZuzDispatch* b, ZuzVariantBool* answer);
  int32_t RemoveObject(CZuzDispatch* object);
  int32_t SweepClasses(ZuzVariantBool flag);
  int32_t RemoveObjectAndParts(CZuzDispatch* object);
  int32_t ObjectHook5(CZuzDispatch* a, CZuzDispatch* b, ZuzVariantBool flag, ZuzVariantBool* answer);
  int32_t ObjectHook6(CZuzDispatch* object, CZuzDispatch* b, ZuzVariantBool* answer);
  // Commits, compacting when the flag is true; E_FAIL when the commit
  // cannot run (not open, read-only, a commit or the transaction busy).
  int32_t Commit(ZuzVariantBool compact);
  int32_t Revert();
  int32_t GetFalse36(ZuzVariantBool* answer);
  int32_t DoNothing37(ZuzVariantBool flag);
  int32_t AddIndex(int32_t classID, CZuzDispatch* index, int32_t flag);
  int32_t AddIndexByTag(int32_t classID, int32_t tag, int32_t indexClass, const CZuzVariant& value,
                        int32_t flag);
  int32_t GetMetaClass(int32_t classID, TZuzDispatchPtr<IZuzMetaClass>* meta);
  // An IZuzClassTableIterator over the class table, backwards unless
  // forward, only the class the key's Long value names when a key is given.
  int32_t NewClassTableIterator(CZuzDispatch* key, ZuzVariantBool forward,
                                TZuzDispatchPtr<CZuzDispatch>* iterator);
  int32_t HasMetaClass(int32_t classID, ZuzVariantBool* has);
  int32_t RemoveIndex(int32_t classID, int32_t tag, int32_t indexClass, int32_t flag);
  int32_t ResetClassTable();
  int32_t Select(CZuzDispatch* order, ZuzVariantBool deeply, CZuzDispatch* key,
                 TZuzDispatchPtr<CZuzDispatch>* iterator);
  int32_t NewSelectIterator(int32_t classID, ZuzVariantBool deeply, CZuzDispatch* key, CZuzDispatch* order,
                            TZuzDispatchPtr<CZuzDispatch>* iterator);
  int32_t DefinePrototypeClass(const char16_t* name, int32_t parentClassID,
                               TZuzDispatchPtr<CZuzDispatch>* prototype);
  int32_t FindPrototypeByID(int32_t classID, TZuzDispatchPtr<CZuzDispatch>* prototype);
  int32_t CountClassObjects(int32_t classID);
  int32_t GetSelfCommitMode(int32_t* mode);
  int32_t SetSelfCommitMode(int32_t mode);
  // The extra operation of the database class: the index's order becomes
  // the class's index order.
  int32_t SetIndexOrder(int32_t classID, CZuzDispatch* index, int32_t flag);
  // Runs the full (or the quick) integrity check of the open file: the
  // report holds one line per problem, empty when the file is whole. A
  // problem leaves the file read-only (CZuzDatabaseBase::CheckIntegrity).
  int32_t CheckIntegrity(ZuzVariantBool full, char16_t** report);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  TZuzSwizzler<CZuzDatabaseBase> m_database;
};

// ---- iterators ----------------------------------------------------------------------------------------------------

// The enumerator face every iterator carries. After a reset it answers the
// first object first.
class IZuzEnumVariant {
 public:
  virtual ~IZuzEnumVariant() = default;
  // Fills up to `count` slots with the next objects (VT_DISPATCH); S_FALSE
  // when the objects ran out before.
  virtual int32_t EnumNext(uint32_t count, CZuzVariant* items, uint32_t* fetched) = 0;
  // S_FALSE when the last step found no object.
  virtual int32_t EnumSkip(uint32_t count) = 0;
  virtual int32_t EnumReset() = 0;
  virtual int32_t EnumClone(TZuzDispatchPtr<CZuzDispatch>* copy) = 0;
};

// The collection face of an automation object that holds objects: how
// many, and the object at an index.
class IZuzAutomationCollection {
 public:
  virtual ~IZuzAutomationCollection() = default;
  virtual int32_t GetCount(int32_t* count) = 0;
  virtual int32_t Item(const CZuzVariant& index, TZuzDispatchPtr<CZuzDispatch>* object) = 0;
};

class IZuzIterator : public CZuzObjectFace, public IZuzAutomationCollection, public IZuzEnumVariant {
 public:
  explicit IZuzIterator(CZuzIteratorBase* iterator);
  ~IZuzIterator() override;

  CZuzIteratorBase* GetIteratorObject() const { return m_iterator.Get(); }
  CZuzRefCntBase* GetEngineObject() const override;

  int32_t GetCount(int32_t* count) override;
  int32_t Item(const CZuzVariant& index, TZuzDispatchPtr<CZuzDispatch>* object) override;
  int32_t NewEnum(TZuzDispatchPtr<IZuzIterator>* enumerator);
  int32_t Clone(TZuzDispatchPtr<IZuzIterator>* copy);
  int32_t GetDatabase(TZuzDispatchPtr<IZuzDatabase>* database);
  int32_t GetKey(TZuzDispatchPtr<IZuzKey>* key);
  int32_t GetStartIndex(int32_t* index);
  int32_t GetStart(int32_t* start);
  int32_t GetOrder(TZuzDispatchPtr<IZuzOrder>* order);
  int32_t GetContainerDatabase(TZuzDispatchPtr<IZuzDatabase>* database);
  int32_t IsForward(ZuzVariantBool* forward);
  int32_t GetFlagB(ZuzVariantBool* flag);
  int32_t GetCondition(ZuzVariantBool* condition);
  int32_t GetFlagC(ZuzVariantBool* flag);
  int32_t SetForward(ZuzVariantBool forward);
  int32_t SetKey(CZuzDispatch* key);
  int32_t SetStartIndex(int32_t index);
  int32_t SetFlagC(ZuzVariantBool flag);
  int32_t SetDatabase(CZuzDispatch* database);
  int32_t SetKeyDeep(CZuzDispatch* key, ZuzVariantBool deep);
  int32_t SetStart(CZuzDispatch* object);
  int32_t Current(TZuzDispatchPtr<CZuzDispatch>* object);
  int32_t GetCount2(int32_t* count);
  int32_t GetPosition(int32_t* position);
  int32_t GoTo(int32_t position, ZuzVariantBool* moved);
  int32_t IsOnEntry(ZuzVariantBool* on);
  int32_t Next(TZuzDispatchPtr<CZuzDispatch>* object);
  int32_t Previous(TZuzDispatchPtr<CZuzDispatch>* object);
  int32_t GetExtent(int32_t* extent);
  int32_t GetState(ZuzVariantBool* state);
  int32_t Reset();

  int32_t EnumNext(uint32_t count, CZuzVariant* items, uint32_t* fetched) override;
  int32_t EnumSkip(uint32_t count) override;
  int32_t EnumReset() override { return Reset(); }
  int32_t EnumClone(TZuzDispatchPtr<CZuzDispatch>* copy) override;

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  // The iterator searched with the key: reset, its current object.
  int32_t FindWithKey(CZuzKeyBase* key, TZuzDispatchPtr<CZuzDispatch>* object);
  // The enumerator's step: the entry a reset stood on first, then the
  // next ones (an engine iterator's Next steps before it answers).
  void Step(TZuzSwizzler<CZuzPersistBase>& found);

  TZuzSwizzler<CZuzIteratorBase> m_iterator;
  TZuzSwizzler<CZuzDatabaseBase> m_database;
  int32_t m_startIndex = -1;
  int32_t m_flagB = 1;
  int32_t m_flagC = 0;
  // The iterator stands where a reset put it and has not answered that
  // object to the enumerator yet.
  bool m_atStart = true;
};

// The face of a class-table iterator (CZuzClassTableIterator), which walks
// the metaclasses of a database's class table and answers them as their
// metaclass faces. It offers the iterator methods that apply to a walk over
// classes, under the dispatch ids of IZuzIterator, and the enumerator:
// after a reset the first step answers the first class; once a step has
// answered none, further steps answer none until a reset (the engine's walk
// would start over).
class IZuzClassTableIterator : public CZuzObjectFace, public IZuzEnumVariant {
 public:
  explicit IZuzClassTableIterator(CZuzClassTableIterator* iterator);
  ~IZuzClassTableIterator() override;

  CZuzClassTableIterator* GetIteratorObject() const;
  CZuzRefCntBase* GetEngineObject() const override;

  int32_t GetCount(int32_t* count);
  // By position (VT_I2, VT_I4, counted from 0); any other index answers
  // nothing.
  int32_t Item(const CZuzVariant& index, TZuzDispatchPtr<CZuzDispatch>* meta);
  int32_t NewEnum(TZuzDispatchPtr<IZuzClassTableIterator>* enumerator);
  int32_t Clone(TZuzDispatchPtr<IZuzClassTableIterator>* copy);
  int32_t IsForward(ZuzVariantBool* forward);
  int32_t Current(TZuzDispatchPtr<CZuzDispatch>* meta);
  int32_t GetCount2(int32_t* count);
  // Resets, then steps to the class at the position; true when it stands
  // on one.
  int32_t GoTo(int32_t position, ZuzVariantBool* moved);
  int32_t IsOnEntry(ZuzVariantBool* on);
  int32_t Next(TZuzDispatchPtr<CZuzDispatch>* meta);
  int32_t Previous(TZuzDispatchPtr<CZuzDispatch>* meta);
  int32_t GetExtent(int32_t* extent);
  int32_t Reset();

  int32_t EnumNext(uint32_t count, CZuzVariant* items, uint32_t* fetched) override;
  int32_t EnumSkip(uint32_t count) override;
  int32_t EnumReset() override { return Reset(); }
  int32_t EnumClone(TZuzDispatchPtr<CZuzDispatch>* copy) override;

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  CZuzMetaClassBase* Step();

  TZuzSwizzler<CZuzClassTableIterator> m_iterator;
  bool m_atEnd = false;
};

// ---- attributes ----------------------------------------------------------------------------------------------------
// An attribute is a persistent object of class 0x84tt0000 whose object ID
// is the member tag it answers to; tt is the type code of its value. Flag
// bit 7 of its flag word is the not-inherited flag, bit 6 the shared flag.

class IZuzAttribute : public CZuzObjectFace {
 public:
  explicit IZuzAttribute(CZuzPersistBase* attribute);
  ~IZuzAttribute() override;

  CZuzPersistBase* GetAttributeObject() const { return m_attribute.Get(); }
  CZuzRefCntBase* GetEngineObject() const override;

  int32_t GetClassID(int32_t* classID);
  int32_t GetName(char16_t** name);
  int32_t GetTag(int32_t* tag);
  int32_t GetType(uint8_t* type);
  int32_t IsNotInherited(ZuzVariantBool* flag);
  int32_t IsShared(ZuzVariantBool* flag);
  int32_t SetNotInherited(ZuzVariantBool flag);
  int32_t SetShared(ZuzVariantBool flag);
  int32_t SetTag(int32_t tag);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

  TZuzSwizzler<CZuzPersistBase> m_attribute;
};

class IZuzSetAttribute : public IZuzAttribute {
 public:
  using IZuzAttribute::IZuzAttribute;

  int32_t Add(CZuzDispatch* object);
  int32_t RemoveByID(int32_t id);
  int32_t SetFlag1(ZuzVariantBool flag);
  int32_t GetFlag1(ZuzVariantBool* flag);
  int32_t Remove(CZuzDispatch* object);
  int32_t RemoveAll();
  int32_t Select(CZuzDispatch* key, ZuzVariantBool deeply, int32_t option,
                 TZuzDispatchPtr<IZuzIterator>* iterator);
  int32_t GetElementClassID(int32_t* classID);
  int32_t GetCount(int32_t* count);
  int32_t GetOrder(TZuzDispatchPtr<IZuzOrder>* order);
  int32_t GetSortTag(int32_t* tag);
  int32_t GetFlag2(ZuzVariantBool* flag);
  int32_t SetOrder(CZuzDispatch* order);
  int32_t SetFlag2(ZuzVariantBool flag);
  int32_t SetSortTag(int32_t tag);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }
};

// The automation entry points of the attribute factories
// (CZuzAttributeBase, ZuzAttribute.h): a new attribute of a class, or of a
// type code with a value, handed back as its face (null when no attribute
// was made); both always answer S_OK. The value is the variant converted to
// the type code; a variant that marks a missing argument (VT_ERROR), and
// the Set type 0xEE, make the attribute without a value.
int32_t ZuzMakeAttributeOfClass(int32_t classID, int32_t tag, TZuzDispatchPtr<IZuzAttribute>* attribute);
int32_t ZuzMakeAttribute(uint8_t type, int32_t tag, const CZuzVariant& value,
                         TZuzDispatchPtr<IZuzAttribute>* attribute);

// ---- dynamic objects ----------------------------------------------------------------------------------------------
// Besides its methods, the face of a dynamic object answers names of its
// members and attributes: GetIDsOfNames with one name walks the member tags
// by position until the null tag and compares each member's label or
// attribute name with the name converted to 8-bit text, exactly (letter case
// counts); the first match's tag is the dispatch id. Any other look-up goes
// to the method table. Invoke with a property read of such an id answers
// the value by tag, with a property write sets it from the first argument.

class IZuzDynaObject : public IZuzPersist {
 public:
  using IZuzPersist::IZuzPersist;

  int32_t GetClassID(int32_t* classID);
  int32_t GetTagAt(int32_t position, int32_t* tag);
  int32_t GetName(int32_t tag, char16_t** name);
  int32_t GetType(int32_t tag, uint8_t* type);
  int32_t GetClassValue(int32_t tag, CZuzVariant* value);
  int32_t GetValue(int32_t tag, CZuzVariant* value);
  int32_t SetValueWithUpkeep(int32_t tag, const CZuzVariant& value);
  int32_t SetClassValue(int32_t tag, const CZuzVariant& value);
  int32_t SetValue(int32_t tag, const CZuzVariant& value);
  int32_t AddAttribute(CZuzDispatch* attribute, const char16_t* name);
  int32_t GetAttribute(int32_t tag, TZuzDispatchPtr<IZuzAttribute>* attribute);
  int32_t GetAttributeCount(int32_t* count);
  int32_t RemoveAttribute(int32_t tag);

  int32_t GetIDsOfNames(std::span<const std::u16string_view> names, int32_t* dispIDs) override;
  int32_t Invoke(int32_t dispID, uint16_t kind, std::span<const CZuzVariant> arguments,
                 CZuzVariant* result) override;

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }
};

// ---- creatable classes ----------------------------------------------------------------------------------------------

struct SZuzCreatableClass {
  SZuzInterfaceID classID;
  const char* progID;
  const char* versionIndependentProgID;
  int32_t descriptionID;
};
// The module's class table, in its order: the database, the AND, OR and
// reverse keys, the order, the index and the select record.
std::span<const SZuzCreatableClass> ZuzCreatableClasses();
// A new object of the class named by class ID or by either ProgID, asked
// for the interface (the database: a new CZuzDatabaseATL bound to no file);
// CLASS_E_CLASSNOTAVAILABLE for an unknown class.
int32_t ZuzCreateInstance(const SZuzInterfaceID& classID, const SZuzInterfaceID& interfaceID,
                          TZuzDispatchPtr<CZuzDispatch>& out);
int32_t ZuzCreateInstance(std::u16string_view progID, const SZuzInterfaceID& interfaceID,
                          TZuzDispatchPtr<CZuzDispatch>& out);
