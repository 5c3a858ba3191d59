// The member descriptor of key fields.
#include "ZuzKeyMember.h"

#include "ZuzConvert.h"
#include "ZuzKey.h"
#include "ZuzStream.h"

namespace {

// The kind argument goes unused, since this maker is registered for one kind only.
CZuzMember* MakeKeyMember(uint16_t, int32_t offset, uint32_t tag, const char* label) {
  return new CZuzKeyMember(offset, tag, label);
}

}  // namespace

void ZuzRegisterKeyMembers() { CZuzMember::RegisterKind(kZuzKeyDataType, MakeKeyMember); }

// Null stands for both a missing object and a descriptor without a field; the other methods rely
// on this single test.
TZuzSwizzler<CZuzKeyBase>* CZuzKeyMember::Field(void* object) const {
  return HasField() && object ? static_cast<TZuzSwizzler<CZuzKeyBase>*>(GetAddress(object)) : nullptr;
}

const TZuzSwizzler<CZuzKeyBase>* CZuzKeyMember::Field(const void* object) const {
  return HasField() && object ? static_cast<const TZuzSwizzler<CZuzKeyBase>*>(GetAddress(object)) : nullptr;
}

// For the Key type, out must point to a CZuzSwizzlerBase, which then shares the default key.
bool CZuzKeyMember::GetDefault(uint8_t type, void* out) const {
  if (type == kZuzKeyType) {
    *static_cast<CZuzSwizzlerBase*>(out) = m_defaultKey;
    return true;
  }
  return ZuzConvertValue(kZuzKeyType, &m_defaultKey, type, out);
}

uint32_t CZuzKeyMember::GetSize(const void* object, const CZuzFormat*) const {
  const TZuzSwizzler<CZuzKeyBase>* field = Field(object);
  return field && *field ? (*field)->GetStoredSize(nullptr) : 4;
}

bool CZuzKeyMember::GetValue(const void* object, uint8_t type, void* out) const {
  const TZuzSwizzler<CZuzKeyBase>* field = Field(object);
  if (type != kZuzKeyType || !field || !out) return false;
  *static_cast<CZuzSwizzlerBase*>(out) = *field;
  return true;
}

// Compares identity, not content: two separate keys with the same tag and value are unequal, while
// two fields without a key are equal.
bool CZuzKeyMember::Equal(const void* objectA, const void* objectB) const {
  const TZuzSwizzler<CZuzKeyBase>* a = Field(objectA);
  const TZuzSwizzler<CZuzKeyBase>* b = Field(objectB);
  return a && b && a->Get() == b->Get();
}

void CZuzKeyMember::Initialize(void* object) const {
  // Objects initialized this way share one default key, so a change made to that key shows in all
  // of them.
  if (TZuzSwizzler<CZuzKeyBase>* field = Field(object)) *field = m_defaultKey;
}

bool CZuzKeyMember::SetValue(void* object, uint8_t type, const void* value) const {
  TZuzSwizzler<CZuzKeyBase>* field = Field(object);
  if (type != kZuzKeyType || !field || !value) return false;
  CZuzRefCntBase* given = static_cast<const CZuzSwizzlerBase*>(value)->GetObject();
  auto* key = dynamic_cast<CZuzKeyBase*>(given);
  // An object that is not a key is refused and the field keeps its key, whereas an empty pointer
  // is accepted and clears the field.
  if (given && !key) return false;
  *field = key;
  return true;
}

void CZuzKeyMember::Read(void* object, CZuzStream& stream, void* context) const {
  (void)context;
  if (stream.PeekNextTag() == kZuzNullTag) {
    stream.ReadTag(kZuzKeyFieldTag);
    return;
  }
  // Reading into a local leaves the old key in place if ReadKey throws. The stored key is consumed
  // even when there is no field, so the next member starts at the right position.
  TZuzSwizzler<CZuzKeyBase> key;
  stream.ReadKey(key, 0, 0, kZuzKeyFieldTag);
  if (TZuzSwizzler<CZuzKeyBase>* field = Field(object)) *field = key;
}

void CZuzKeyMember::Write(const void* object, CZuzStream& stream) const {
  const TZuzSwizzler<CZuzKeyBase>* field = Field(object);
  if (field && *field)
    (*field)->WriteTo(stream, kZuzKeyFieldTag);
  else
    stream.WriteTag(kZuzNullTag, kZuzKeyFieldTag);
}

void CZuzKeyMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  TZuzSwizzler<CZuzKeyBase>* to = Field(target);
  const TZuzSwizzler<CZuzKeyBase>* from = Field(source);
  // A source without a key clears the target's key.
  if (to && from) *to = *from;
}
