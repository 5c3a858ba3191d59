// Members holding a member-tag list (CZuzOrderMember, kind 0xEAC0) or a
// select record (CZuzSelectMember, kind 0xECC0) by value. They store the
// value's own stored form (ZuzTagList.h, ZuzSelect.h), chosen by the version
// of the format the stream reads or writes. A member without a field reads
// into and writes from a scratch value.
#pragma once

#include "ZuzMember.h"
#include "ZuzSelect.h"
#include "ZuzTagList.h"

class CZuzOrderMember : public CZuzMember {
 public:
  using CZuzMember::CZuzMember;

  uint16_t GetKind() const override { return kZuzOrderDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_default; }
  // Below format 0x600 one member tag (the format's width 2), else 4 bytes
  // and as many tags as a list holds: 4 and 20 bytes with the engine's
  // formats.
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValueIfChanged(void* object, uint8_t type, const void* value) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

 private:
  CZuzTagList m_default;
};

class CZuzSelectMember : public CZuzMember {
 public:
  using CZuzMember::CZuzMember;

  uint16_t GetKind() const override { return kZuzSelectDataType; }
  bool GetDefault(uint8_t type, void* out) const override;
  const void* GetDefaultAddress() const override { return &m_default; }
  // 9 bytes and the size of the tag list.
  uint32_t GetSize(const void* object, const CZuzFormat* format) const override;
  // Only as type Select.
  bool GetValue(const void* object, uint8_t type, void* out) const override;
  bool Differs(const void* object, uint8_t type, const void* value) const override;
  bool Equal(const void* objectA, const void* objectB) const override;
  void Initialize(void* object) const override;
  bool SetValue(void* object, uint8_t type, const void* value) const override;
  void Read(void* object, CZuzStream& stream, void* context) const override;
  void Write(const void* object, CZuzStream& stream) const override;
  void CopyValue(void* target, CZuzRelatedObject* owner, const void* source) const override;

 private:
  CZuzSelect m_default;
};
