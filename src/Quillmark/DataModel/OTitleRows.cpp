// The title's property rows: its parts of title, the two user operations,
// and the audio and sub-picture availability policies with one row per
// stream, shown only under the "Custom" policy and below the counts.
#include "OTitle.h"

#include "OVTS.h"

#include "ooList.h"

#include "PropertyEntry.h"

namespace {

// OTitlePTT.cpp and OTitlePolicies.cpp hold their own copies of the part-of-title, policy and
// stream ids; a change here has to be made there too.
constexpr uint32_t kTitleRowPartOfTitleId = 0x20C05C94;
constexpr uint32_t kTitleRowUOP0Id = 0x5AC05C95;
constexpr uint32_t kTitleRowUOP1Id = 0x5AC05C96;
constexpr uint32_t kTitleRowAudioPolicyId = 0x5AC05C9E;
constexpr uint32_t kTitleRowAudioFirstId = 0x52C05C9F;
constexpr uint32_t kTitleRowSubPicPolicyId = 0x5AC05CA8;
constexpr uint32_t kTitleRowSubPicFirstId = 0x52C05CA9;

// The stream of an id in the family starting at first; -1 outside.
int32_t TitleRowStream(uint32_t id, uint32_t first, int32_t count) {
  // The lower bound is tested first, so the unsigned difference cannot wrap. With first
  // 0x52C05C9F, id 0x52C05CA1 is stream 2, provided count is above 2.
  return id >= first && id < first + uint32_t(count) ? int32_t(id - first) : -1;
}

// These four rows carry an int32_t, while the stream rows carry a single byte.
bool IsTitleRowNumber(uint32_t id) {
  return id == kTitleRowUOP0Id || id == kTitleRowUOP1Id || id == kTitleRowAudioPolicyId ||
         id == kTitleRowSubPicPolicyId;
}

}  // namespace

// The id decides how much is written through value: one byte for a stream row, an int32_t for the
// four number rows. The caller's buffer must match.
bool OTitle::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (const int32_t n = TitleRowStream(id, kTitleRowAudioFirstId, kOTitleAudioStreamCount); n >= 0) {
    *static_cast<uint8_t*>(value) = IsAudioStreamAvailable(n) ? 1 : 0;
    return true;
  }
  if (const int32_t n = TitleRowStream(id, kTitleRowSubPicFirstId, kOTitleSubPicStreamCount); n >= 0) {
    *static_cast<uint8_t*>(value) = IsSubPicStreamAvailable(n) ? 1 : 0;
    return true;
  }
  switch (id) {
    case kTitleRowUOP0Id:
      *static_cast<int32_t*>(value) = mUOP0;
      return true;
    case kTitleRowUOP1Id:
      *static_cast<int32_t*>(value) = mUOP1;
      return true;
    case kTitleRowAudioPolicyId:
      *static_cast<int32_t*>(value) = mAudioPolicy;
      return true;
    case kTitleRowSubPicPolicyId:
      *static_cast<int32_t*>(value) = mSubPicPolicy;
      return true;
    default:
      return ODomain::GetPropertyValue(entry, id, value);
  }
}

// Stream rows write one flag directly; the number rows go through their setters, so a policy row
// also re-derives the flags and sends the notices.
bool OTitle::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (const int32_t n = TitleRowStream(id, kTitleRowAudioFirstId, kOTitleAudioStreamCount); n >= 0) {
    SetAudioStreamAvailable(n, *static_cast<const uint8_t*>(value) != 0);
    return true;
  }
  if (const int32_t n = TitleRowStream(id, kTitleRowSubPicFirstId, kOTitleSubPicStreamCount); n >= 0) {
    SetSubpictureStreamAvailable(n, *static_cast<const uint8_t*>(value) != 0);
    return true;
  }
  // Foreign ids leave before value is read as an int32_t, since their type is not known here.
  if (!IsTitleRowNumber(id)) return ODomain::SetPropertyValue(entry, id, value);
  const int32_t number = *static_cast<const int32_t*>(value);
  if (id == kTitleRowUOP0Id) SetUOP0(number);
  if (id == kTitleRowUOP1Id) SetUOP1(number);
  // A changed policy overwrites all stream flags of its family. Where policy and flags are both
  // set, the policy has to come first.
  if (id == kTitleRowAudioPolicyId) SetAudioAvailabilityFlagPolicy(number);
  if (id == kTitleRowSubPicPolicyId) SetSubpictureAvailabilityFlagPolicy(number);
  // True means that the id was handled, even if the setter found the number unchanged.
  return true;
}

// The policy plays no part here; stream rows that do not apply are kept out by CanShow.
bool OTitle::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (IsTitleRowNumber(id) || TitleRowStream(id, kTitleRowAudioFirstId, kOTitleAudioStreamCount) >= 0 ||
      TitleRowStream(id, kTitleRowSubPicFirstId, kOTitleSubPicStreamCount) >= 0)
    return true;
  return ODomain::CanModify(entry, id);
}

// Stream rows need a policy other than 0 and a number below the count: with 2 audio streams, rows
// 0 and 1 show.
bool OTitle::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (const int32_t n = TitleRowStream(id, kTitleRowAudioFirstId, kOTitleAudioStreamCount); n >= 0)
    return mAudioPolicy != 0 && n < GetMaxAudioStreamCount();
  if (const int32_t n = TitleRowStream(id, kTitleRowSubPicFirstId, kOTitleSubPicStreamCount); n >= 0) {
    auto* set = dynamic_cast<OVTS*>(GetParentAction());
    // Sub-picture rows are limited by the title set's count, not the title's own maximum, so a
    // title outside a title set shows none.
    return mSubPicPolicy != 0 && set && n < set->GetSubpictureStreamCount();
  }
  return ODomain::CanShow(entry, id);
}

// A pasted title's parts of title come from its programs' paste clean-up;
// an imported one takes them from its "Part of Title" row.
void OTitle::AddPropertyEntry(CPropertyEntry* group) {
  ODomain::AddPropertyEntry(group);
  if (!group) return;
  if (!group->GetPasting() || group->GetImporting())
    group->AddEntry(GetPTTList(), kTitleRowPartOfTitleId, PropertyKind("rlst"), false);
  group->AddEntry(this, kTitleRowUOP0Id, PropertyKind("enum"), false);
  group->AddEntry(this, kTitleRowUOP1Id, PropertyKind("enum"), false);
  group->AddEntry(this, kTitleRowAudioPolicyId, PropertyKind("enum"), false);
  // Rows are added for all possible streams, whatever the policy, because CanShow decides later
  // which are visible. The policy row stands in front of its stream rows.
  for (int32_t n = 0; n < kOTitleAudioStreamCount; ++n)
    group->AddEntry(this, kTitleRowAudioFirstId + uint32_t(n), PropertyKind("bool"), false);
  group->AddEntry(this, kTitleRowSubPicPolicyId, PropertyKind("enum"), false);
  for (int32_t n = 0; n < kOTitleSubPicStreamCount; ++n)
    group->AddEntry(this, kTitleRowSubPicFirstId + uint32_t(n), PropertyKind("bool"), false);
}

// A missing entry gets id 0, which matches no row here, so the base class handles it. The policy
// values 0 and 1 are the ones the policy setters test for.
void OTitle::AddEnum(CPropertyEntry* entry) {
  const uint32_t id = entry ? entry->GetTag() : 0;
  if (id == kTitleRowUOP0Id || id == kTitleRowUOP1Id) {
    entry->AddEnum(0, u"Permitted");
    entry->AddEnum(1, u"Prohibited");
  } else if (id == kTitleRowAudioPolicyId || id == kTitleRowSubPicPolicyId) {
    entry->AddEnum(0, u"Adjust maximum streams in this title");
    entry->AddEnum(1, u"Custom");
  } else {
    ODomain::AddEnum(entry);
  }
}
