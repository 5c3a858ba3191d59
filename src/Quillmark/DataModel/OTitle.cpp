// Titles: member table, parts of title and stream availability.
#include "OTitle.h"

#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OTitle::sClass(kOTitleClassId, kODomainClassId, "OTitle", "Title", OTitle::New);

DM_DEFINE_PERSISTENT(OTitle, ODomain, kOTitleClassId)
DM_PROPERTY_PLACEHOLDERS(OTitle, ODomain)

CZuzRecordMember* OTitle::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTitle, mUOP0), 0x5AC05C95, "UOP0 Time_Play(), Time_Search()")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTitle, mUOP1), 0x5AC05C96, "UOP1 PTT_Play(), PTT_Search()")
      .Handle(ZUZ_FIELD_OFFSET(OTitle, mPartOfTitle), 0x20C05C94, "Part of Title", kooReferenceListClassId)
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTitle, mAudioPolicy), 0x5AC05C9E,
             "Audio Availability Flag Policy")
      .Family(kZuzCharDataType, ZUZ_FIELD_OFFSET(OTitle, mAudioStreams), 1, 0x52C05C9F, "Audio Stream ", 1,
              kOTitleAudioStreamCount)
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OTitle, mSubPicPolicy), 0x5AC05CA8,
             "Subpicture Availability Flag Policy")
      .Family(kZuzCharDataType, ZUZ_FIELD_OFFSET(OTitle, mSubPicStreams), 1, 0x52C05CA9, "Subpicture Stream ",
              1, kOTitleSubPicStreamCount);
  return dmFinishMetaClass<ODomain>(sClass, own.Take(), members, classId);
}

void OTitle::InitNew() {
  ODomain::InitNew();
  dmPrepareList(this, mPartOfTitle, kooReferenceListClassId, kOProgramClassId, true);
}

ooReferenceList* OTitle::GetPartOfTitleList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mPartOfTitle, kooReferenceListClassId));
}

bool OTitle::IsAudioStreamAvailable(int32_t stream) const {
  return stream >= 0 && stream < kOTitleAudioStreamCount && mAudioStreams[stream] != 0;
}

bool OTitle::IsSubPicStreamAvailable(int32_t stream) const {
  return stream >= 0 && stream < kOTitleSubPicStreamCount && mSubPicStreams[stream] != 0;
}
