// Delegate and format members.
#include "ZuzDelegateMember.h"

#include "ZuzFormat.h"
#include "ZuzRelated.h"
#include "ZuzStream.h"

// ---- delegate -----------------------------------------------------------------

CZuzDelegateMember::CZuzDelegateMember(CZuzMember* target)
    : CZuzComplexMember(target->GetOffset(), target->GetTag(), target->GetLabel()), m_target(target) {
  // The target must not be null: the base class has already been given the offset, tag and label
  // read from it.
  CopyFieldsFrom(*target);
}

CZuzDelegateMember::~CZuzDelegateMember() {
  // The link is cleared first so that the target's destructor finds no following member through
  // it.
  m_target->SetNext(nullptr);
  // The delegate owns its target, so the target must come from new and must not be deleted by
  // whoever passed it in.
  delete m_target;
}

// The kind is the target's, so code that chooses by kind treats the delegate like the member it
// wraps.
uint16_t CZuzDelegateMember::GetKind() const { return m_target->GetKind(); }

bool CZuzDelegateMember::GetDefault(uint8_t type, void* out) const { return m_target->GetDefault(type, out); }

CZuzKeyBase* CZuzDelegateMember::NewKey() const { return m_target->NewKey(); }

void CZuzDelegateMember::SetRelation(uint32_t linkTag, uint32_t classID, bool deeply) {
  // The relation is kept in two places, the delegate's own base and the target. Setting only one
  // would let the two disagree, depending on which of them is asked. The qualified call is needed
  // to reach the base version instead of calling this method again.
  CZuzComplexMember::SetRelation(linkTag, classID, deeply);
  m_target->SetRelation(linkTag, classID, deeply);
}

// Unlike SetRelation, this changes the target alone.
void CZuzDelegateMember::SetMaxLength(int16_t length) { m_target->SetMaxLength(length); }

const void* CZuzDelegateMember::GetDefaultAddress() const { return m_target->GetDefaultAddress(); }

uint32_t CZuzDelegateMember::GetSize(const void* object, const CZuzFormat* format) const {
  // The target gets the format unchanged, null included. CZuzFormatMember replaces this with a
  // choice by format.
  return m_target->GetSize(object, format);
}

bool CZuzDelegateMember::GetValue(const void* object, uint8_t type, void* out) const {
  return m_target->GetValue(object, type, out);
}

void* CZuzDelegateMember::GetAddress(void* object, uint8_t type) const {
  // The address lies in the object passed in, not in the delegate or its target, which only
  // describe the field.
  return m_target->GetAddress(object, type);
}

bool CZuzDelegateMember::Differs(const void* object, uint8_t type, const void* value) const {
  return m_target->Differs(object, type, value);
}

bool CZuzDelegateMember::Equal(const void* objectA, const void* objectB) const {
  return m_target->Equal(objectA, objectB);
}

void CZuzDelegateMember::Initialize(void* object) const { m_target->Initialize(object); }

bool CZuzDelegateMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  // Handed over as one operation and not put together from Differs and SetValue here, so the
  // target's own rule for what counts as a change applies.
  return m_target->SetValueIfChanged(object, type, value);
}

bool CZuzDelegateMember::SetValue(void* object, uint8_t type, const void* value) const {
  return m_target->SetValue(object, type, value);
}

bool CZuzDelegateMember::Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                                  void* context) const {
  return m_target->Relocate(object, database, force, move, context);
}

void CZuzDelegateMember::VisitPlaces(void* object, const CZuzFormat* format,
                                     IZuzPlaceVisitor& visitor) const {
  m_target->VisitPlaces(object, format, visitor);
}

void CZuzDelegateMember::Read(void* object, CZuzStream& stream, void* context) const {
  m_target->Read(object, stream, context);
}

void CZuzDelegateMember::Write(const void* object, CZuzStream& stream) const {
  m_target->Write(object, stream);
}

bool CZuzDelegateMember::LookUp(void* object, CZuzRelatedObject* target, CZuzRelatedObject* owner) const {
  return m_target->LookUp(object, target, owner);
}

bool CZuzDelegateMember::FindRelated(CZuzRelatedHolder& result, void* object,
                                     CZuzRelatedObject* owner) const {
  // The result holder is passed by reference, so what the target puts in it reaches the caller
  // directly.
  return m_target->FindRelated(result, object, owner);
}

void CZuzDelegateMember::SelectMatching(TZuzSwizzler<CZuzIteratorBase>& result, const void* object,
                                        CZuzRelatedDatabase* database, const CZuzKeyBase* extraKey, int32_t a,
                                        int32_t b) const {
  m_target->SelectMatching(result, object, database, extraKey, a, b);
}

void CZuzDelegateMember::GetRelated(CZuzRelatedHolder& result, const void* object,
                                    CZuzRelatedObject* owner) const {
  m_target->GetRelated(result, object, owner);
}

bool CZuzDelegateMember::HasRelated(const void* object, CZuzRelatedObject* owner) const {
  return m_target->HasRelated(object, owner);
}

bool CZuzDelegateMember::Relate(void* object, CZuzRelatedObject* owner, CZuzRelatedObject* related,
                                bool useObject) const {
  return m_target->Relate(object, owner, related, useObject);
}

bool CZuzDelegateMember::Unrelate(void* object, CZuzRelatedObject* owner, bool useObject) const {
  return m_target->Unrelate(object, owner, useObject);
}

void CZuzDelegateMember::OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const {
  m_target->OnAdd(object, database, owner);
}

void CZuzDelegateMember::CopyFromOther(void* target, CZuzRelatedObject* targetOwner,
                                       CZuzRelatedObject* source) const {
  m_target->CopyFromOther(target, targetOwner, source);
}

void CZuzDelegateMember::OnRemove(void* object, CZuzRelatedObject* owner,
                                  CZuzRelatedDatabase* database) const {
  m_target->OnRemove(object, owner, database);
}

bool CZuzDelegateMember::Revert(void* object) const { return m_target->Revert(object); }

void CZuzDelegateMember::CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const {
  m_target->CopyValue(target, owner, source);
}

void CZuzDelegateMember::Refresh(void* object, const CZuzFormat* oldFormat,
                                 const CZuzFormat* newFormat) const {
  // Both formats go through, so a target that depends on the format can compare the old layout
  // with the new one.
  m_target->Refresh(object, oldFormat, newFormat);
}

bool CZuzDelegateMember::Purge(void* object, bool& continueFlag) const {
  // The flag is passed by reference, so a change the target makes to it is seen by the caller.
  return m_target->Purge(object, continueFlag);
}

// The target is the delegate's for good, and whether it can purge is a
// matter of its type.
bool CZuzDelegateMember::CanPurge() const { return m_target->CanPurge(); }

void CZuzDelegateMember::Prepare(void* object) const { m_target->Prepare(object); }

void CZuzDelegateMember::Release(void* object) const { m_target->Release(object); }

void CZuzDelegateMember::SetOwner(void* object, CZuzRelatedObject* owner) const {
  // Only complex members have SetOwner. For a simple target AsComplex gives null and the call does
  // nothing.
  if (CZuzComplexMember* complex = m_target->AsComplex()) complex->SetOwner(object, owner);
}

// The target is the delegate's for good, and whether it is complex is a
// matter of its type.
bool CZuzDelegateMember::TakesOwner() const {
  const CZuzComplexMember* complex = m_target->AsComplex();
  // False for a simple target, in step with SetOwner, which ignores such a target.
  return complex && complex->TakesOwner();
}

// ---- format member ------------------------------------------------------------

CZuzFormatMember::CZuzFormatMember(CZuzMember* target, uint32_t formatLow, uint32_t formatHigh,
                                   uint32_t versionLow, uint32_t versionHigh, CZuzFormatMember* nextFormat)
    : CZuzDelegateMember(target),
      m_versionLow(versionLow),
      m_versionHigh(versionHigh),
      m_formatLow(formatLow),
      m_formatHigh(formatHigh),
      m_nextFormat(nextFormat) {}

// Each link deletes the next, so deleting the head frees the whole chain. The base destructor then
// deletes this link's own target. A link that another one points to must therefore not be deleted
// separately.
CZuzFormatMember::~CZuzFormatMember() { delete m_nextFormat; }

// Both ranges include their ends, and family and version are tested independently, not as one
// combined number. With families 2 to 4 and versions 10 to 20, family 4 version 20 is covered,
// while family 4 version 9 and family 3 version 21 are not.
bool CZuzFormatMember::Covers(const CZuzFormat& format) const {
  const uint32_t family = format.GetBaseMark();
  const uint32_t version = format.GetVersion();
  return m_formatLow <= family && family <= m_formatHigh && m_versionLow <= version &&
         version <= m_versionHigh;
}

const CZuzMember& CZuzFormatMember::Select(const CZuzFormat* format) const {
  // The search begins with this link, and the first one that covers the format wins, so where
  // ranges overlap the order of the chain decides. The link's target is returned, not the link
  // itself, which keeps the callers below from coming back into their own methods.
  if (format)
    for (const CZuzFormatMember* member = this; member; member = member->m_nextFormat)
      if (member->Covers(*format)) return *member->GetTarget();
  // Reached for a null format or one that no link covers. Callers get a usable member in either
  // case and need no null check.
  return NoOp();
}

uint32_t CZuzFormatMember::GetSize(const void* object, const CZuzFormat* format) const {
  // The size belongs to the member chosen for this format, so the same object can give different
  // sizes under different formats.
  return Select(format).GetSize(object, format);
}

bool CZuzFormatMember::Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                                void* context) const {
  // Without a database there is no format to choose by, so the answer is false and the object is
  // left alone.
  if (!database) return false;
  // The database's write format decides here, as it does in OnAdd, OnRemove and CopyValue.
  return Select(database->GetWriteFormat()).Relocate(object, database, force, move, context);
}

void CZuzFormatMember::VisitPlaces(void* object, const CZuzFormat* format, IZuzPlaceVisitor& visitor) const {
  Select(format).VisitPlaces(object, format, visitor);
}

void CZuzFormatMember::Read(void* object, CZuzStream& stream, void* context) const {
  // Chosen by the stream's read format, while Write uses its write format. When the two differ, a
  // field can be read through one target and written through another.
  Select(stream.GetReadFormat()).Read(object, stream, context);
}

void CZuzFormatMember::Write(const void* object, CZuzStream& stream) const {
  Select(stream.GetWriteFormat()).Write(object, stream);
}

void CZuzFormatMember::OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const {
  // With no database the call does nothing.
  if (database) Select(database->GetWriteFormat()).OnAdd(object, database, owner);
}

void CZuzFormatMember::OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const {
  // Selected by the format at the time of removal. If the write format has changed since OnAdd,
  // another target may be given the call.
  if (database) Select(database->GetWriteFormat()).OnRemove(object, owner, database);
}

void CZuzFormatMember::CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const {
  // The format comes from the owner of the copy, not from the source. When the owner is null, not
  // stored or without a database, nothing is copied and the target field keeps its value.
  CZuzRelatedDatabase* database = owner && owner->IsStored() ? owner->GetDatabase() : nullptr;
  if (database) Select(database->GetWriteFormat()).CopyValue(target, owner, source);
}
