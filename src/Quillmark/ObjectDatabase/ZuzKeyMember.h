// CZuzKeyMember: the member descriptor of a key field (a counted pointer to
// a key) of a persistent class; member kind 0xE8C0. Its value crosses as a
// counted pointer (CZuzSwizzlerBase) of type Key (0xE8) only; other types go
// through value conversion.
//
// Stored form: the key's own stored form (ZuzKey.h), written under the tag
// 0xE8C00000; a field without a key is stored as the single Long 0x00C00000
// (the null tag). Reading peeks at the next Long: the null tag is consumed
// and the field left as it is; any other value starts a stored key.
#pragma once

#include "ZuzMember.h"
#include "ZuzSwizzler.h"
#include "ZuzKey.h"

#include <cstdint>

class CZuzKeyBase;

class CZuzKeyMember : public CZuzMember {
 public:
  using CZuzMember::CZuzMember;
  using CZuzMember::GetAddress;

  CZuzKeyBase* GetDefaultKey() const { return m_defaultKey.Get(); }
  void SetDefaultKey(CZuzKeyBase* key) { m_defaultKey = key; }

  uint16_t GetKind() const override { return kZuzKeyDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_defaultKey; }
  // The key's stored size; 4 without a field or a key.
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  // The target shares the source's key.
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

 private:
  TZuzSwizzler<CZuzKeyBase>* Field(void* object) const;
  const TZuzSwizzler<CZuzKeyBase>* Field(const void* object) const;

  TZuzSwizzler<CZuzKeyBase> m_defaultKey;
};

// Installs the member kind 0xE8C0.
void ZuzRegisterKeyMembers();
