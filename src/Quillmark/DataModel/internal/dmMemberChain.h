// Builds a class's own member descriptors in the order of its table, for
// its InitMetaClass: plain members of the database's kinds, families of
// numbered members over consecutive fields, and the object layer's
// kinds (timecodes, 'hd', 'mb', 'rf').
#pragma once

#include <cstdint>

class CZuzMember;

class dmMemberChain {
 public:
  // A member the database makes itself (0x52C0, 0x56C0, 0x5AC0, 0xB4C0,
  // 0x94C0).
  dmMemberChain& Value(uint16_t kind, int32_t offset, uint32_t id, const char* label);
  // `count` members of one kind over fields `stride` bytes apart, ids
  // firstId + n, labelled "<prefix><firstNumber + n>".
  dmMemberChain& Family(uint16_t kind, int32_t offset, int32_t stride, uint32_t firstId, const char* prefix,
                        int32_t firstNumber, int32_t count);
  // An owned sub-object: every new owner gets one ('hd').
  dmMemberChain& Handle(int32_t offset, uint32_t id, const char* label, int32_t classId);
  // The same over consecutive fields, as Family names them.
  dmMemberChain& HandleFamily(int32_t offset, int32_t stride, uint32_t firstId, const char* prefix,
                              int32_t firstNumber, int32_t count, int32_t classId);
  // An optional owned sub-object, empty until asked for ('mb').
  dmMemberChain& Maybe(int32_t offset, uint32_t id, const char* label, int32_t classId);
  // A link to an object owned elsewhere ('rf'): the stored owner is among
  // the target's dependents.
  dmMemberChain& Reference(int32_t offset, uint32_t id, const char* label, int32_t classId);
  // A CTimecode field (0xF0C0).
  dmMemberChain& Timecode(int32_t offset, uint32_t id, const char* label);

  // The chain (null when empty).
  CZuzMember* Take() const { return mHead; }

 private:
  dmMemberChain& Append(CZuzMember* member);

  CZuzMember* mHead = nullptr;
};

// A label that lives as long as the process (numbered labels are made
// once and kept).
const char* dmKeepLabel(const char* prefix, int32_t number);
