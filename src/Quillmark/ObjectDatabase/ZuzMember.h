// CZuzMember: the member descriptor. Every persistent class describes its
// stored fields with a chain of descriptors (linked through `next`), held by
// a record (ZuzRecordMember.h) that is the class's member table. A
// descriptor knows one field: where it lies inside an object of the class
// (`offset`), its member tag, its label and its default value, and how to
// read, write, compare, copy and convert it. The same tag is the property id
// of the data model.
//
// Operations take `object`, the address of the owning object or, for a
// member of a nested record, of the record's field; the field itself lies at
// object + offset. A negative offset means the member has no field: reading
// consumes the stored value and drops it, writing stores the zero value.
//
// Types are data type codes (ZuzTypes.h); values cross in the in-memory form
// of their type (ZuzConvert.h). A request for another type than the member's
// own converts with ZuzConvertValue; a refused conversion answers false and
// leaves the field alone.
//
// Descriptors are made once per class, never copied, and live until the
// program ends.
#pragma once

#include "ZuzSwizzler.h"
#include "ZuzTypes.h"

#include <cstdint>
#include <memory>

class CZuzBlobValue;
class CZuzComplexMember;
class CZuzFormat;
class CZuzIteratorBase;
class CZuzKeyBase;
class CZuzRelatedDatabase;
class CZuzRelatedHolder;
class CZuzRelatedObject;
class CZuzSetValue;
class CZuzStream;

// What a record keeps in the file outside itself (the bytes of a blob, the
// tree of a set), offered field by field to a walk over the file's space.
class IZuzPlaceVisitor {
 public:
  virtual void VisitBlob(const CZuzBlobValue& blob) = 0;
  virtual void VisitSet(CZuzSetValue& set) = 0;

 protected:
  ~IZuzPlaceVisitor() = default;
};

class CZuzMember {
 public:
  // Makes the descriptor of a kind another module supplies (references,
  // blobs, keys, sets, the object ID); see RegisterKind.
  using KindFactory = CZuzMember* (*)(uint16_t kind, int32_t offset, uint32_t tag, const char* label);

  CZuzMember(int32_t offset, uint32_t tag, const char* label);
  virtual ~CZuzMember();
  CZuzMember(const CZuzMember&) = delete;
  CZuzMember& operator=(const CZuzMember&) = delete;

  // ---- making descriptors ------------------------------------------------
  // The descriptor for a kind (callers pass the upper half of the tag).
  // Raises 'unkn' for a kind nobody makes.
  static CZuzMember* Create(uint16_t kind, int32_t offset, uint32_t tag, const char* label);
  // Installs the factory of a kind Create does not make itself; modules
  // call it from their registration functions at start-up.
  static void RegisterKind(uint16_t kind, KindFactory factory);
  // The void member "NoOp" that stands for no member in a format.
  static CZuzMember& NoOp();
  // The engine-wide list of shared member records: Share pushes a
  // descriptor (its `next` becomes the old head); FreeShared destroys them.
  static void Share(CZuzMember* member);
  static void FreeShared();

  // ---- virtual operations ------------------------------------------------
  virtual uint16_t GetKind() const;
  // The default value converted to the type.
  virtual bool GetDefault(uint8_t type, void* out) const = 0;
  // A new key of the member's value type (none in the base).
  virtual CZuzKeyBase* NewKey() const;
  virtual void SetRelation(uint32_t linkTag, uint32_t classID, bool deeply);
  // String kinds only.
  virtual void SetMaxLength(int16_t length);
  virtual const void* GetDefaultAddress() const = 0;
  // The bytes the value takes in a file of the format.
  virtual uint32_t GetSize(const void* object, const CZuzFormat* format) const;
  virtual bool GetValue(const void* object, uint8_t type, void* out) const = 0;
  // The field's address (object + offset); null for kinds without a field.
  virtual void* GetAddress(void* object, uint8_t type) const;
  // Whether the field differs from the value.
  virtual bool Differs(const void* object, uint8_t type, const void* value) const;
  // Whether both objects hold the same value.
  virtual bool Equal(const void* objectA, const void* objectB) const;
  // Stores the default in the field.
  virtual void Initialize(void* object) const;
  // SetValue, answering whether the field changed.
  virtual bool SetValueIfChanged(void* object, uint8_t type, const void* value) const;
  virtual bool SetValue(void* object, uint8_t type, const void* value) const = 0;
  // Moves data the member keeps outside the record to a new file place.
  virtual bool Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                        void* context) const;
  // Offers the visitor what the field keeps outside the record in a file
  // of the format: every member whose Relocate moves something says what
  // (nothing in the base).
  virtual void VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const;
  virtual void Read(void* object, CZuzStream& stream, void* context) const;
  virtual void Write(const void* object, CZuzStream& stream) const;

  // ---- relations (see the Algorithms of the record code) -----------------
  // The persistent SetObject: keeps the member and the owner's `linkTag`
  // member in step with a target; answers whether a value changed.
  virtual bool LookUp(void* object, CZuzRelatedObject* target, CZuzRelatedObject* owner) const;
  virtual bool FindRelated(CZuzRelatedHolder& result, void* object, CZuzRelatedObject* owner) const;
  // Every object of the database that holds this member's value (and
  // matches the extra key); result cleared without a database.
  virtual void SelectMatching(TZuzSwizzler<CZuzIteratorBase>& result, const void* object,
                              CZuzRelatedDatabase* database, const CZuzKeyBase* extraKey, int32_t a,
                              int32_t b) const;
  // One object of class `classID` of the owner's database whose member
  // with this tag holds this member's value.
  virtual void GetRelated(CZuzRelatedHolder& result, const void* object, CZuzRelatedObject* owner) const;
  virtual bool HasRelated(const void* object, CZuzRelatedObject* owner) const;
  // Resets the member to its default and, when that changed it, removes
  // the related object (removesTarget) or an unstored owner.
  virtual bool Relate(void* object, CZuzRelatedObject* owner, CZuzRelatedObject* related,
                      bool useObject) const;
  virtual bool Unrelate(void* object, CZuzRelatedObject* owner, bool useObject) const;
  virtual void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const;
  virtual void CopyFromOther(void* target, CZuzRelatedObject* targetOwner, CZuzRelatedObject* source) const;
  virtual void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const;

  // ---- life of the value -------------------------------------------------
  // Forgets in-memory changes before the object is read again.
  virtual bool Revert(void* object) const;
  // Copies the field from source to target without conversion.
  virtual void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const = 0;
  // The stored form of the object changes from one format to another.
  virtual void Refresh(void* object, const CZuzFormat* oldFormat, const CZuzFormat* newFormat) const;
  // Frees memory held for an unchanged value; clears the continue flag
  // once the memory budget is met.
  virtual bool Purge(void* object, bool& continueFlag) const;
  // Whether Purge can ever free anything: a record purges these alone, and
  // prepares and releases these alone (what a purge could drop, a change
  // pins).
  virtual bool CanPurge() const { return false; }
  virtual CZuzMember* GetNextComplex() const;
  virtual CZuzMember* FindByOffset(int32_t offset);
  virtual void SetNext(CZuzMember* member);
  virtual CZuzComplexMember* AsComplex();
  virtual void Prepare(void* object) const;
  virtual void Release(void* object) const;
  // For enumerating a table's tags: index 0 answers this tag, any other
  // index is decremented and answers the null tag. A record passes the
  // index to each member in turn, so index n yields the (n+1)-th tag.
  virtual uint32_t GetTagAt(int32_t& index) const;

  // ---- the index records' names for the field operations ------------------
  // The kind word (0xE8C0 for a key field), the default into the field,
  // and the field's stored form; each is the virtual operation above.
  uint16_t GetTypeTag() const { return GetKind(); }
  void InitField(void* object) const { Initialize(object); }
  void ReadField(void* object, CZuzStream& stream) const { Read(object, stream, nullptr); }
  void WriteField(const void* object, CZuzStream& stream) const { Write(object, stream); }
  // The relation settings (value tag, class, deep flag).
  void SetTypeInfo(uint32_t valueTag, uint32_t classID, bool deeply) {
    SetRelation(valueTag, classID, deeply);
  }
  // Stores data the member keeps outside the record (a blob's bytes, a
  // set's tree) with the owner; with `move` it takes a new file place.
  bool StoreField(void* object, CZuzRelatedDatabase* database, bool force, bool move, void* context) const {
    return Relocate(object, database, force, move, context);
  }
  bool RelocateField(void* object, CZuzRelatedDatabase* database, bool force) const {
    return Relocate(object, database, force, true, nullptr);
  }
  // Around one re-indexing of the owner (a new ID, a changed key value):
  // a set field holds its tree and elements still while the owner leaves
  // and re-enters the indexes.
  void BeginReindex(void* object) const { Prepare(object); }
  void EndReindex(void* object) const { Release(object); }

  // ---- chain and fields --------------------------------------------------
  CZuzMember* GetNext() const { return m_next; }
  CZuzMember* GetLast();
  // This descriptor or a later one of the chain with the tag, or null.
  CZuzMember* FindByTag(uint32_t tag);
  // This descriptor or a later one whose label equals the name as engine
  // strings (at most 254 characters compared), or null.
  CZuzMember* FindByLabel(const char* name);
  // The data type: bits 15..8 of the kind.
  uint8_t GetDataType() const { return uint8_t(GetKind() >> 8); }
  // The field of the object: object + offset.
  void* GetAddress(void* object) const { return static_cast<char*>(object) + m_offset; }
  const void* GetAddress(const void* object) const { return static_cast<const char*>(object) + m_offset; }

  uint32_t GetTag() const { return m_tag; }
  void SetTag(uint32_t tag) { m_tag = tag; }
  int32_t GetOffset() const { return m_offset; }
  bool HasField() const { return m_offset >= 0; }
  const char* GetLabel() const { return m_label; }
  // The label text must live as long as the descriptor.
  void SetLabel(const char* label) { m_label = label; }
  uint32_t GetClassID() const { return m_classID; }
  void SetClassID(uint32_t classID) { m_classID = classID; }
  uint32_t GetLinkTag() const { return m_linkTag; }
  uint32_t GetRelatedTag() const { return m_relatedTag; }
  void SetRelatedTag(uint32_t tag) { m_relatedTag = tag; }
  bool IsDeeply() const { return m_deeply; }
  bool RemovesTarget() const { return m_removesTarget; }
  void SetRemovesTarget(bool removes) { m_removesTarget = removes; }
  bool GetFlagB() const { return m_flagB; }
  void SetFlagB(bool flag) { m_flagB = flag; }
  bool GetFlagC() const { return m_flagC; }
  void SetFlagC(bool flag) { m_flagC = flag; }
  CZuzMember* GetNextFound() const { return m_nextFound; }
  void SetNextFound(CZuzMember* member) { m_nextFound = member; }

 protected:
  // Takes the relation fields, class ID, tag, offset and label of another
  // descriptor (delegates wrap their target this way).
  void CopyFieldsFrom(const CZuzMember& other);

 private:
  bool m_removesTarget = false;
  bool m_flagB = false;
  bool m_flagC = false;
  bool m_deeply = true;
  uint32_t m_classID = 0x80000000;
  uint32_t m_relatedTag = kZuzNullTag;
  uint32_t m_tag;
  uint32_t m_linkTag = kZuzNullTag;
  int32_t m_offset;
  const char* m_label;
  CZuzMember* m_next = nullptr;
  CZuzMember* m_nextFound = nullptr;
};

// A member that needs the operations Prepare, Release and SetOwner: a record
// keeps such members on a second chain, linked through `nextComplex`.
class CZuzComplexMember : public CZuzMember {
 public:
  using CZuzMember::CZuzMember;

  CZuzMember* GetNextComplex() const override { return m_nextComplex; }
  CZuzComplexMember* AsComplex() override { return this; }
  bool CanPurge() const override { return true; }
  // Tells the field its owner (references and blobs keep it).
  virtual void SetOwner(void* object, CZuzRelatedObject* owner) const;
  // False when SetOwner can never do anything (a delegate of a member that
  // is not complex); a record passes the owner to the others alone.
  virtual bool TakesOwner() const { return true; }
  // A new object's field gets its owner, the member's tag and class.
  void InitComplexField(void* object, CZuzRelatedObject* owner) const { SetOwner(object, owner); }

  void SetNextComplex(CZuzMember* member) { m_nextComplex = member; }

 private:
  CZuzMember* m_nextComplex = nullptr;
};

// The member that does nothing: no value, no bytes, no address.
class CZuzVoidMember : public CZuzMember {
 public:
  using CZuzMember::CZuzMember;
  using CZuzMember::GetAddress;

  bool GetDefault(uint8_t, void*) const override { return false; }
  const void* GetDefaultAddress() const override { return nullptr; }
  bool GetValue(const void*, uint8_t, void*) const override { return false; }
  void* GetAddress(void*, uint8_t) const override { return nullptr; }
  bool SetValue(void*, uint8_t, const void*) const override { return false; }
  void CopyValue(void*, CZuzRelatedObject*, const void*) const override {}
};
