// The attributes of an object and the upkeep of its indexes.
#include "ZuzAttributeSet.h"

#include "ZuzAttribute.h"
#include "ZuzDatabase.h"
#include "ZuzFocus.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzSetValue.h"
#include "ZuzTypeKey.h"

#include <exception>

// ---- index upkeep ------------------------------------------------------------------------------------------------

bool CZuzIndexUpkeep::IsIndexed(CZuzPersistBase& object, uint32_t tag) {
  // A new object ID re-indexes the whole object (SetID).
  if (!object.IsStored() || tag == kZuzIDTag) return false;
  CZuzDatabaseBase* database = object.GetDatabase();
  if (tag == kZuzNullTag) return database != nullptr;
  return database && database->HasIndexOnTag(object.GetClassID(), tag);
}

// The count of passing exceptions is noted at the start, so the destructor can tell an error
// raised during its life from one already under way.
CZuzIndexUpkeep::CZuzIndexUpkeep(CZuzPersistBase& object, uint32_t tag)
    : m_object(object), m_tag(tag), m_uncaught(std::uncaught_exceptions()) {
  if (!IsIndexed(object, tag)) return;
  // The reference keeps the object alive until the destructor has entered it again. A constructor
  // that throws gets no destructor call, so the catch block below gives the reference back itself.
  CZuzRefCntBase::AddReference(&m_object);
  try {
    // The old entries have to go while the object still holds its old value; the caller makes its
    // change after this constructor.
    m_object.GetDatabase()->RemoveFromIndex(m_object, tag);
  } catch (...) {
    CZuzRefCntBase::RemoveReference(&m_object);
    throw;
  }
  // Set last, so that the destructor enters again just what was really taken out.
  m_active = true;
}

CZuzIndexUpkeep::~CZuzIndexUpkeep() noexcept(false) {
  if (!m_active) return;
  struct SRelease {
    CZuzPersistBase& object;
    ~SRelease() { CZuzRefCntBase::RemoveReference(&object); }
  } release{m_object};
  // Asked for again, because the change may have left the object without a database; release still
  // drops the reference then.
  CZuzDatabaseBase* database = m_object.GetDatabase();
  if (!database) return;
  // Built while one error is passing, m_uncaught is 1: a normal end sees 1 again and lets an error
  // of AddToIndex out, while a further error makes it 2 and goes first.
  if (std::uncaught_exceptions() > m_uncaught) {
    // An error is on its way: the object goes back into the indexes
    // with what it holds now, and the first error is the one reported.
    try {
      database->AddToIndex(m_object, m_tag);
    } catch (...) {}
    return;
  }
  database->AddToIndex(m_object, m_tag);
}

// ---- attributes of an object -------------------------------------------------------------------------------------

void CZuzAttributeSet::Find(uint32_t tag, TZuzSwizzler<CZuzAttributeBase>& out) const {
  out.Clear();
  CZuzIDKey key{int32_t(tag)};
  // The key lives on the stack, so reference counting is switched off before the iterator gets it.
  // The inner block ends the iterator before the key goes.
  key.SetRefCounted(false);
  const CZuzClassFocus focus(CZuzAttributeBase::kClassID);
  TZuzSwizzler<CZuzPersistBase> found;
  {
    TZuzSwizzler<CZuzIteratorBase> iterator;
    m_set.NewIterator(iterator, &key, true, -1);
    if (iterator) iterator->GetCurrent(found);
  }
  auto* attribute = dynamic_cast<CZuzAttributeBase*>(found.Get());
  // A current entry with another tag counts as not found.
  if (attribute && attribute->GetTag() == tag) out = attribute;
}

void CZuzAttributeSet::GetAt(int32_t position, TZuzSwizzler<CZuzAttributeBase>& out) const {
  out.Clear();
  if (position < 0) return;
  const CZuzClassFocus focus(CZuzAttributeBase::kClassID);
  TZuzSwizzler<CZuzIteratorBase> iterator;
  m_set.NewIterator(iterator, nullptr, true, -1);
  if (!iterator) return;
  TZuzSwizzler<CZuzPersistBase> current;
  iterator->GetCurrent(current);
  // Position 2 takes two steps; the walk stops early at the end of the set, which leaves null.
  for (int32_t i = 0; i < position && current; ++i) iterator->Next(current);
  out = dynamic_cast<CZuzAttributeBase*>(current.Get());
}

int32_t CZuzAttributeSet::GetCount() const { return int32_t(m_set.GetCount()); }

bool CZuzAttributeSet::Add(CZuzAttributeBase& attribute) {
  const uint32_t tag = attribute.GetTag();
  TZuzSwizzler<CZuzAttributeBase> present;
  Find(tag, present);
  if (present) return false;
  const TZuzSwizzler<CZuzAttributeBase> hold(&attribute);
  // Locals end in reverse order: upkeep enters the owner again while the guard still stands, then
  // the guard ends, and hold lets go of the attribute last.
  CZuzObjectGuard guard(&m_owner);
  const CZuzIndexUpkeep upkeep(m_owner, tag);
  return m_set.Add(&attribute);
}

bool CZuzAttributeSet::Remove(uint32_t tag) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  Find(tag, attribute);
  if (!attribute) return false;
  CZuzObjectGuard guard(&m_owner);
  const CZuzIndexUpkeep upkeep(m_owner, tag);
  return m_set.Remove(attribute.Get());
}

bool CZuzAttributeSet::GetValue(uint32_t tag, uint8_t type, void* out) const {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  Find(tag, attribute);
  return attribute && attribute->GetValue(kZuzAttributeValueTag, type, out);
}

bool CZuzAttributeSet::Set(uint32_t tag, uint8_t type, const void* value, bool onlyIfChanged) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  Find(tag, attribute);
  if (!attribute) return false;
  CZuzObjectGuard guard(&m_owner);
  const CZuzIndexUpkeep upkeep(m_owner, tag);
  return onlyIfChanged ? attribute->SetValueIfChanged(kZuzAttributeValueTag, type, value)
                       : attribute->SetValue(kZuzAttributeValueTag, type, value);
}

bool CZuzAttributeSet::SetValue(uint32_t tag, uint8_t type, const void* value) {
  return Set(tag, type, value, false);
}

bool CZuzAttributeSet::SetValueIfChanged(uint32_t tag, uint8_t type, const void* value) {
  return Set(tag, type, value, true);
}
