// The walk over a class table's metaclasses.
#include "ZuzClassTableIterator.h"

#include "ZuzKey.h"
#include "ZuzMetaClass.h"
#include "ZuzTypes.h"

CZuzClassTableIterator::CZuzClassTableIterator(CZuzMetaClassTable& table, CZuzKeyBase* key, bool forward)
    : m_table(&table), m_forward(forward) {
  int32_t value = 0;
  // A key that is empty or yields no Long leaves m_keyed false, so the iterator then delivers
  // every class, not none.
  if (key && !key->IsEmpty() && key->GetValue(kZuzLongType, &value)) {
    m_keyed = true;
    m_wanted = uint32_t(value);
  }
}

CZuzClassTableIterator::~CZuzClassTableIterator() = default;

TZuzSwizzler<CZuzClassTableIterator> CZuzClassTableIterator::Clone() const {
  // The key itself isn't kept, so the copy is built without one and takes over the ID already read
  // from it.
  TZuzSwizzler<CZuzClassTableIterator> copy(new CZuzClassTableIterator(*m_table, nullptr, m_forward));
  copy->m_keyed = m_keyed;
  copy->m_wanted = m_wanted;
  copy->m_current = m_current;
  copy->m_onEntry = m_onEntry;
  return copy;
}

void CZuzClassTableIterator::Reset() {
  m_onEntry = false;
  m_current = 0;
}

bool CZuzClassTableIterator::Accepts(const CZuzMetaClassBase* meta) const {
  return meta && (!m_keyed || meta->GetID() == m_wanted);
}

CZuzMetaClassBase* CZuzClassTableIterator::Step(bool up) {
  const CZuzMetaClassTable& table = *m_table;
  const int32_t count = table.GetCount();
  int32_t position = 0;
  if (!m_onEntry) {
    // From the edge the direction starts at.
    position = up ? 0 : count - 1;
  } else {
    // Where the class stood on is, or would be, in the table now.
    const bool present = table.Contains(m_current, &position);
    // With IDs 10, 20, 30 and 20 removed while stood on, position is 1, where 30 now is: upwards
    // takes it as it is, downwards goes to 0.
    if (up)
      position += present ? 1 : 0;
    else
      position -= 1;
  }
  for (; position >= 0 && position < count; position += up ? 1 : -1) {
    CZuzMetaClassBase* meta = table.GetAt(position);
    if (Accepts(meta)) {
      m_current = meta->GetID();
      m_onEntry = true;
      return meta;
    }
  }
  // After a null the next call starts from an edge again, so a loop must stop at the first null.
  Reset();
  return nullptr;
}

CZuzMetaClassBase* CZuzClassTableIterator::Next() { return Step(m_forward); }

// From a reset forward iterator this delivers the last accepted class.
CZuzMetaClassBase* CZuzClassTableIterator::Previous() { return Step(!m_forward); }

CZuzMetaClassBase* CZuzClassTableIterator::GetCurrent() const {
  if (!m_onEntry) return nullptr;
  int32_t position = 0;
  // Null once the class has left the table, though m_current stays and the next step still
  // continues from its ID.
  return m_table->Contains(m_current, &position) ? m_table->GetAt(position) : nullptr;
}

int32_t CZuzClassTableIterator::GetCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < m_table->GetCount(); ++i) count += Accepts(m_table->GetAt(i)) ? 1 : 0;
  return count;
}
