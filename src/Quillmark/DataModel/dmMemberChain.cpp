// The member chain builder of the data model's classes.
#include "dmMemberChain.h"

#include "ooClassRegistration.h"
#include "ooMemberKinds.h"

#include "ZuzMember.h"

#include <mutex>
#include <set>
#include <string>

// Builds a class's member table one entry at a time. Each adder creates a member description and
// passes it to Append, which keeps the head that ooAppendMember returns; the returned reference
// lets calls be chained. The family adders repeat a single adder for evenly spaced fields and take
// their numbered labels from dmKeepLabel.
dmMemberChain& dmMemberChain::Append(CZuzMember* member) {
  mHead = ooAppendMember(mHead, member);
  return *this;
}

dmMemberChain& dmMemberChain::Value(uint16_t kind, int32_t offset, uint32_t id, const char* label) {
  return Append(CZuzMember::Create(kind, offset, id, label));
}

// Offset, id and label number advance together: offset 100, stride 8, first id 50, prefix "Lang",
// first number 1 and count 3 give offsets 100, 108 and 116, ids 50 to 52 and labels Lang1 to
// Lang3.
dmMemberChain& dmMemberChain::Family(uint16_t kind, int32_t offset, int32_t stride, uint32_t firstId,
                                     const char* prefix, int32_t firstNumber, int32_t count) {
  for (int32_t n = 0; n < count; ++n)
    Value(kind, offset + n * stride, firstId + uint32_t(n), dmKeepLabel(prefix, firstNumber + n));
  return *this;
}

dmMemberChain& dmMemberChain::Handle(int32_t offset, uint32_t id, const char* label, int32_t classId) {
  return Append(new ooHandleMember(offset, id, label, uint32_t(classId)));
}

dmMemberChain& dmMemberChain::HandleFamily(int32_t offset, int32_t stride, uint32_t firstId,
                                           const char* prefix, int32_t firstNumber, int32_t count,
                                           int32_t classId) {
  for (int32_t n = 0; n < count; ++n)
    Handle(offset + n * stride, firstId + uint32_t(n), dmKeepLabel(prefix, firstNumber + n), classId);
  return *this;
}

dmMemberChain& dmMemberChain::Maybe(int32_t offset, uint32_t id, const char* label, int32_t classId) {
  return Append(new ooMaybeMember(offset, id, label, uint32_t(classId)));
}

dmMemberChain& dmMemberChain::Reference(int32_t offset, uint32_t id, const char* label, int32_t classId) {
  return Append(new ooReferenceMember(offset, id, label, uint32_t(classId)));
}

dmMemberChain& dmMemberChain::Timecode(int32_t offset, uint32_t id, const char* label) {
  return Append(new ooTimecodeMember(offset, id, label));
}

// The pointer stays valid after the call, because set elements do not move and none is erased.
// Equal texts share one pointer.
const char* dmKeepLabel(const char* prefix, int32_t number) {
  static std::mutex section;
  static std::set<std::string> labels;
  std::lock_guard<std::mutex> lock(section);
  return labels.insert(std::string(prefix) + std::to_string(number)).first->c_str();
}
