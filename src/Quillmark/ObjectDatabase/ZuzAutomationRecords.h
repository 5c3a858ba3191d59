// Automation faces of keys, member descriptors, orders, indexes and select
// records (the dispatch interface, ZuzDispatch.h). Each face converts
// between automation values and engine values and performs one engine
// operation per method; the method's dispatch id is its number in the
// interface (a derived interface goes on counting after its base's).
//
// Conventions of every face: Booleans go out as -1 or 0 and only -1 counts
// as true coming in; texts cross as automation strings in, converted to the
// engine's 8-bit text, and as new automation strings out (null for no
// text); an object argument stands for the engine object behind its face;
// an object result is a face of the engine object, and when there is no
// object the out-parameter is left as it was and the call still succeeds.
//
// Key faces hold the engine key by a counted pointer, so that a key lives as
// long as its faces and its engine holders. The order, index and select
// faces hold their record by value; the member face points at a member
// descriptor, which lives as long as the program.
#pragma once

#include "ZuzDispatch.h"
#include "ZuzMetaClass.h"
#include "ZuzSelect.h"
#include "ZuzSwizzler.h"
#include "ZuzTagList.h"
#include "ZuzKey.h"

#include <cstdint>

class CZuzKeyBase;
class CZuzComplexKeyBase;
class CZuzReverseKeyBase;
class CZuzMember;

inline constexpr SZuzInterfaceID kZuzIIDMember = ZuzEngineInterfaceID(0x03);
inline constexpr SZuzInterfaceID kZuzIIDKey = ZuzEngineInterfaceID(0x0A);
inline constexpr SZuzInterfaceID kZuzIIDComplexKey = ZuzEngineInterfaceID(0x0B);
inline constexpr SZuzInterfaceID kZuzIIDReverseKey = ZuzEngineInterfaceID(0x0C);
inline constexpr SZuzInterfaceID kZuzIIDOrder = ZuzEngineInterfaceID(0x0D);
inline constexpr SZuzInterfaceID kZuzIIDIndex = ZuzEngineInterfaceID(0x0E);
// The select face's own identifier (the next free number of the family).
inline constexpr SZuzInterfaceID kZuzIIDSelect = ZuzEngineInterfaceID(0x0F);

// ---- keys ------------------------------------------------------------------------------------

class IZuzKey : public CZuzDispatch {
 public:
  explicit IZuzKey(CZuzKeyBase* key);
  ~IZuzKey() override;

  CZuzKeyBase* GetKeyObject() const { return m_key.Get(); }
  CZuzRefCntBase* GetEngineObject() const override;

  int32_t GetMatch(int32_t* match);
  int32_t GetTag(int32_t* tag);
  int32_t GetFlag2(ZuzVariantBool* flag);
  int32_t GetFlag1(ZuzVariantBool* flag);
  int32_t IsEmpty(ZuzVariantBool* empty);
  int32_t GetCondition(ZuzVariantBool* condition);
  int32_t SetFlag2(ZuzVariantBool flag);
  int32_t SetFlag1(ZuzVariantBool flag);
  int32_t SetEmpty(ZuzVariantBool empty);
  int32_t SetMatch(int32_t match);
  int32_t SetTag(int32_t tag);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

  TZuzSwizzler<CZuzKeyBase> m_key;
};

// AND and OR keys.
class IZuzComplexKey : public IZuzKey {
 public:
  explicit IZuzComplexKey(CZuzComplexKeyBase* key);

  // Inserts before the sub-key at the position; -1 or a position at or
  // past the count appends.
  int32_t AddKey(CZuzDispatch* key, int32_t position);
  int32_t GetFlag5(ZuzVariantBool* flag);
  int32_t GetCount(int16_t* count);
  int32_t GetKey(int32_t tag, TZuzDispatchPtr<IZuzKey>* key);
  int32_t RemoveAll();
  int32_t RemoveKey(int32_t tag);
  int32_t SetFlag5(ZuzVariantBool flag);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  CZuzComplexKeyBase* Complex() const;
};

class IZuzReverseKey : public IZuzKey {
 public:
  explicit IZuzReverseKey(CZuzReverseKeyBase* key);

  int32_t GetKey(TZuzDispatchPtr<IZuzKey>* key);
  // Holds the key and takes its flag bits 0-2, match word and tag.
  int32_t SetKey(CZuzDispatch* key);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  CZuzReverseKeyBase* Reverse() const;
};

// The face of a key: the complex or reverse face for those kinds; null for
// no key.
TZuzDispatchPtr<IZuzKey> ZuzKeyFace(CZuzKeyBase* key);
// The engine key behind a face (null when the face is none or no key's).
CZuzKeyBase* ZuzKeyOf(CZuzDispatch* face);

// ---- member descriptors -------------------------------------------------------------------------

class IZuzMember : public CZuzDispatch {
 public:
  explicit IZuzMember(CZuzMember* member) : m_member(member) {}

  CZuzMember* GetMemberObject() const { return m_member; }

  int32_t GetDefault(CZuzVariant* value);
  int32_t NewKey(TZuzDispatchPtr<IZuzKey>* key);
  int32_t GetLabel(char16_t** label);
  int32_t GetTag(int32_t* tag);
  int32_t GetType(uint8_t* type);
  // Answers E_NOTIMPL for a kind whose default is fixed (texts,
  // references, blobs).
  int32_t SetDefault(const CZuzVariant& value);
  int32_t SetLabel(const char16_t* label);
  int32_t SetTag(int32_t tag);
  int32_t GetRelatedTag(int32_t* tag);
  int32_t GetClassID(int32_t* classID);
  int32_t GetLinkTag(int32_t* tag);
  int32_t GetCount(ZuzVariantBool* deeply);
  int32_t GetFlagA(ZuzVariantBool* flag);
  int32_t SetFlagA(ZuzVariantBool flag);
  int32_t SetRelatedTag(int32_t tag);
  int32_t SetClassID(int32_t classID);
  int32_t SetCount(ZuzVariantBool deeply);
  int32_t SetRelation(int32_t linkTag, int32_t classID, ZuzVariantBool deeply);
  int32_t SetLinkTag(int32_t tag);
  int32_t SetFlagC(ZuzVariantBool flag);
  int32_t SetFlagB(ZuzVariantBool flag);
  int32_t GetFlagC(ZuzVariantBool* flag);
  int32_t GetFlagB(ZuzVariantBool* flag);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  CZuzMember* m_member;
};

// The face of a member descriptor, null for none.
TZuzDispatchPtr<IZuzMember> ZuzMemberFace(CZuzMember* member);

// ---- orders -------------------------------------------------------------------------------------------

class IZuzOrder : public CZuzDispatch {
 public:
  IZuzOrder() = default;
  explicit IZuzOrder(const CZuzTagList& tags) : m_tags(tags) {}

  const CZuzTagList& GetTagList() const { return m_tags; }
  CZuzTagList& GetTagList() { return m_tags; }

  // A list that holds four tags already stays unchanged.
  int32_t AddTag(int32_t tag);
  int32_t GetCount(int16_t* count);
  // How many of the other list's tags, from its first on, equal this
  // list's at the same positions.
  int32_t CountCommon(CZuzDispatch* other, int16_t* count);
  // The null tag beyond the count.
  int32_t GetTag(int16_t index, int32_t* tag);
  int32_t IndexOf(int32_t tag, int32_t* position);
  int32_t StartsWith(CZuzDispatch* other, ZuzVariantBool* starts);
  int32_t RemoveTag(int32_t tag);
  int32_t Clear();

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  CZuzTagList m_tags;
};

// A new order face holding a copy of the tags.
TZuzDispatchPtr<IZuzOrder> ZuzOrderFace(const CZuzTagList& tags);
// The tag list of an order face, or null.
const CZuzTagList* ZuzOrderTagsOf(CZuzDispatch* face);

// ---- indexes ----------------------------------------------------------------------------------------
// The class word of an index: bits 4-6, 7-9 and 10-12 three fields, bit 13,
// bits 14-15 the string comparison mode and bits 16-23 the key type code.

class IZuzIndex : public CZuzDispatch {
 public:
  IZuzIndex() : m_order(0, 0, CZuzTagList(), 1) {}
  explicit IZuzIndex(const CZuzOrder& order);

  const CZuzOrder& GetOrderRecord() const { return m_order; }

  int32_t AddTag(int32_t tag);
  int32_t GetReserved(int32_t* value);
  int32_t GetField4(int32_t* value);
  int32_t GetClassWord(int32_t* value);
  int32_t GetWordWithBit8(int32_t* value);
  int32_t GetWordWithBit7(int32_t* value);
  int32_t GetOrder(TZuzDispatchPtr<IZuzOrder>* order);
  int32_t GetField7(int32_t* value);
  int32_t GetClassID(int32_t* classID);
  int32_t GetField10(int32_t* value);
  int32_t GetTag(int16_t index, int32_t* tag);
  int32_t GetTagCount(int16_t* count);
  int32_t IndexOf(int32_t tag, int32_t* position);
  int32_t GetKindBits(int32_t* value);
  int32_t GetKeyType(uint8_t* type);
  int32_t IsField4One(ZuzVariantBool* one);
  int32_t GetBit13(ZuzVariantBool* bit);
  int32_t RemoveTag(int32_t tag);
  int32_t ClearTags();
  int32_t SetCompareMode(int32_t mode);
  int32_t SetField4(int32_t value);
  int32_t SetClassWord(int32_t value);
  int32_t SetBit13(ZuzVariantBool bit);
  int32_t SetField7(int32_t value);
  int32_t SetClassID(int32_t classID);
  int32_t SetField10(int32_t value);
  int32_t SetKeyType(uint8_t type);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  void SetBits(int shift, uint32_t mask, uint32_t value);

  CZuzOrder m_order;
};

TZuzDispatchPtr<IZuzIndex> ZuzIndexFace(const CZuzOrder& order);
// The order record of an index face, or null.
const CZuzOrder* ZuzIndexOrderOf(CZuzDispatch* face);

// ---- select records -----------------------------------------------------------------------------------

class IZuzSelect : public CZuzDispatch {
 public:
  // Class 0x80000000, deeply, no key, no tags.
  IZuzSelect() = default;
  explicit IZuzSelect(const CZuzSelect& select) : m_select(select) {}

  const CZuzSelect& GetSelectRecord() const { return m_select; }

  int32_t GetClassID(int32_t* classID);
  int32_t GetKey(TZuzDispatchPtr<IZuzKey>* key);
  int32_t GetOrder(TZuzDispatchPtr<IZuzOrder>* order);
  int32_t GetTag(int16_t index, int32_t* tag);
  int32_t GetTagCount(int16_t* count);
  int32_t IsDeep(ZuzVariantBool* deep);
  int32_t SetClassID(int32_t classID);
  int32_t SetDeep(ZuzVariantBool deep);
  int32_t SetKey(CZuzDispatch* key);
  int32_t SetOrder(CZuzDispatch* order);

  static const SZuzDispatchTable kTable;

 protected:
  std::span<const SZuzInterfaceID> GetInterfaceIDs() const override;
  const SZuzDispatchTable& GetDispatchTable() const override { return kTable; }

 private:
  CZuzSelect m_select;
};

// ---- values ----------------------------------------------------------------------------------------------
// The automation objects of the records under the names of their classes
// ("ZuzATL.CZuzOrder", "ZuzATL.CZuzIndex" and "ZuzATL.CZuzSelect" make the
// last three): each face is the object itself.
using CZuzMemberATL = IZuzMember;
using CZuzOrderATL = IZuzOrder;
using CZuzIndexATL = IZuzIndex;
using CZuzSelectATL = IZuzSelect;

// A member value of the type as an automation variant. Types a variant
// cannot carry as they are take the nearest that it can: UShort becomes a
// Long, ULong, LongLong and LongDouble a Double, the text kinds an 8-bit
// String; any other an empty variant.
uint8_t ZuzVariantTypeFor(uint8_t type);
