// The key base and the object-ID key.
#include "ZuzKey.h"

#include "ZuzConvert.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"

namespace {

CZuzPoolBase& KeyPool()
{
    static CZuzPoolBase pool;
    return pool;
}

} // namespace

// ---- key base -------------------------------------------------------------------------

CZuzKeyBase::CZuzKeyBase(uint32_t tag) : m_tag(tag) {}

CZuzKeyBase::CZuzKeyBase(const CZuzKeyBase& other)
    : CZuzRefCntATL(other), m_flags(uint16_t((other.m_flags & ~kRefCounted) | kRefCounted)),
      m_kindWord(other.m_kindWord), m_secondWord(other.m_secondWord), m_tag(other.m_tag),
      m_matchWord(other.m_matchWord)
{
}

CZuzKeyBase::~CZuzKeyBase() = default;

bool CZuzKeyBase::GetKeyValue(uint8_t, void*) const { return false; }

bool CZuzKeyBase::SetKeyValue(uint8_t, const void*) { return false; }

void CZuzKeyBase::SetCarriesValue(bool carries)
{
    m_flags = uint16_t(carries ? m_flags & ~kNoValue : m_flags | kNoValue);
}

void CZuzKeyBase::SetRefCounted(bool refCounted)
{
    if (refCounted == IsRefCounted())
        return;
    if (refCounted) {
        m_flags |= kRefCounted;
        RemoveReference(this);
    } else {
        m_flags &= uint16_t(~kRefCounted);
        AddReference(this);
    }
}

int32_t CZuzKeyBase::GetFlag7(const CZuzKeyBase& key) { return (key.m_flags & kFlag7) ? -1 : 0; }

void CZuzKeyBase::MakeKey(TZuzSwizzler<CZuzKeyBase>& holder, uint32_t keyClassID, uint32_t tag, uint8_t type,
                          const void* value, CZuzDatabaseBase* database)
{
    holder.Clear();
    CZuzSwizzlerBase made;
    CZuzMetaClassBase::CreateByID(made, keyClassID, database);
    auto* key = dynamic_cast<CZuzKeyBase*>(made.GetObject());
    if (!key)
        return;
    key->SetTag(tag);
    if (value && !key->SetKeyValue(type, value))
        return;
    holder = key;
}

// ---- object-ID key ------------------------------------------------------------------------

CZuzIDKey::CZuzIDKey(int32_t id) : CZuzKeyBase(0x5AC10000), m_id(id)
{
    SetCarriesValue(id != 0);
}

CZuzIDKey::~CZuzIDKey() = default;

bool CZuzIDKey::GetKeyValue(uint8_t type, void* out) const
{
    return CarriesValue() && ZuzConvertValue(kZuzLongType, &m_id, type, out);
}

bool CZuzIDKey::SetKeyValue(uint8_t type, const void* value)
{
    int32_t id = m_id;
    if (!ZuzConvertValue(type, value, kZuzLongType, &id))
        return false;
    SetObjectID(id);
    return true;
}

void CZuzIDKey::SetObjectID(int32_t id)
{
    m_id = id;
    SetCarriesValue(true);
}

void* CZuzIDKey::operator new(size_t size) { return KeyPool().Allocate(size); }

void CZuzIDKey::operator delete(void* block) { KeyPool().Free(block); }

int32_t CZuzIDKey::GetPoolKeptCount() { return KeyPool().GetKeptCount(); }
