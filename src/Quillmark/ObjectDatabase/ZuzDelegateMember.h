// Members that stand for another descriptor.
//
// CZuzDelegateMember wraps a target descriptor (owned): it takes the
// target's relation fields, class ID, tag, offset and label and forwards
// every operation to it with the same arguments.
//
// CZuzFormatMember is a stored member that exists only in some file
// formats. Each format member covers an inclusive range of format versions
// and of base marks (the format family) and is chained to the format member
// of another range (`nextFormat`, owned). For a format with base mark F and
// version V the first member of the chain whose ranges hold F and V gives
// the descriptor to use; when none does, the "NoOp" member stands in and the
// value is neither read nor written. Reading selects with the format the
// stream reads, writing with the format it writes; a stream without a
// format uses NoOp. Relocate, OnAdd, OnRemove and CopyValue select with the
// database's write format and do nothing without a database.
//
// A class that stores a field differently in older formats builds one
// format member per range, passes the first one built as `nextFormat` of the
// next, and puts the last one built into its member chain.
#pragma once

#include "ZuzMember.h"

class CZuzDelegateMember : public CZuzComplexMember {
 public:
  explicit CZuzDelegateMember(CZuzMember* target);
  ~CZuzDelegateMember() override;

  CZuzMember* GetTarget() const { return m_target; }

  using CZuzMember::GetAddress;
  uint16_t GetKind() const override;
  bool GetDefault(uint8_t type, void* out) const override;
  CZuzKeyBase* NewKey() const override;
  void SetRelation(uint32_t linkTag, uint32_t classID, bool deeply) override;
  void SetMaxLength(int16_t length) override;
  const void* GetDefaultAddress() const override;
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  void* GetAddress(void* object, uint8_t type) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  bool Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                void* context) const override;
  void VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  bool LookUp(void* object, CZuzRelatedObject* target, CZuzRelatedObject* owner) const override;
  bool FindRelated(CZuzRelatedHolder& result, void* object, CZuzRelatedObject* owner) const override;
  void SelectMatching(TZuzSwizzler<CZuzIteratorBase>& result, const void* object,
                      CZuzRelatedDatabase* database, const CZuzKeyBase* extraKey, int32_t a,
                      int32_t b) const override;
  void GetRelated(CZuzRelatedHolder& result, const void* object, CZuzRelatedObject* owner) const override;
  bool HasRelated(const void* object, CZuzRelatedObject* owner) const override;
  bool Relate(void* object, CZuzRelatedObject* owner, CZuzRelatedObject* related,
              bool useObject) const override;
  bool Unrelate(void* object, CZuzRelatedObject* owner, bool useObject) const override;
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void CopyFromOther(void* target, CZuzRelatedObject* targetOwner, CZuzRelatedObject* source) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  bool Revert(void* object) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;
  void Refresh(void* object, const CZuzFormat* oldFormat, const CZuzFormat* newFormat) const override;
  bool Purge(void* object, bool& continueFlag) const override;
  // As its target: Purge, Prepare and Release only pass the call on, and
  // a member that cannot purge leaves all three undone. A record then
  // offers its purge to no delegate of a plain value (the transient mark
  // and count of every persistent object, which a walk drops one by one).
  bool CanPurge() const override;
  void Prepare(void* object) const override;
  void Release(void* object) const override;
  void SetOwner(void* object, CZuzRelatedObject* owner) const override;
  bool TakesOwner() const override;

 private:
  CZuzMember* m_target;
};

class CZuzFormatMember : public CZuzDelegateMember {
 public:
  CZuzFormatMember(CZuzMember* target, uint32_t formatLow, uint32_t formatHigh, uint32_t versionLow,
                   uint32_t versionHigh, CZuzFormatMember* nextFormat = nullptr);
  ~CZuzFormatMember() override;

  // The descriptor for the format: the target of the first format member
  // of the chain whose ranges hold the format, else "NoOp".
  const CZuzMember& Select(const CZuzFormat* format) const;
  CZuzFormatMember* GetNextFormat() const { return m_nextFormat; }

  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                void* context) const override;
  void VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const override;
  void OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

 private:
  bool Covers(const CZuzFormat& format) const;

  uint32_t m_versionLow;
  uint32_t m_versionHigh;
  uint32_t m_formatLow;
  uint32_t m_formatHigh;
  CZuzFormatMember* m_nextFormat;
};
