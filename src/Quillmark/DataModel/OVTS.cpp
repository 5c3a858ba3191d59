// Video title sets: the member table (72 members), the lists and the
// stream attributes.
#include "OVTS.h"

#include "OTitle.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooBlob.h"
#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OVTS::sClass(kOVTSClassId, kOVideoSpaceClassId, "OVTS", "VTS", OVTS::New);

DM_DEFINE_PERSISTENT(OVTS, OVideoSpace, kOVTSClassId)
DM_PROPERTY_PLACEHOLDERS(OVTS, OVideoSpace)

CZuzRecordMember* OVTS::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  constexpr uint16_t kLong = kZuzLongDataType;
  constexpr int32_t kLongStride = int32_t(sizeof(int32_t));
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OVTS, mTitleList), 0x20C05B68, "Title List", kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVTS, mTitleTrackList), 0x20C05B69, "Title Track List",
              kooReferenceListClassId)
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mApplicationType), 0x5AC05B6A, "Application Type")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mMenuDisplayMode), 0x5AC05B6B, "Menu Display Mode")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mMenuLetterboxed), 0x5AC05B6C, "Menu Source Picture Letterboxed")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mTitleDisplayMode), 0x5AC05B6D, "Title Display Mode")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mTitleLetterboxed), 0x5AC05B6E, "Title Source Picture Letterboxed")
      .Value(kLong, ZUZ_FIELD_OFFSET(OVTS, mFilmCameraMode), 0x5AC05B6F, "Film Camera Mode")
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mAudioApplicationMode), kLongStride, 0x5AC05B72,
              "Audio Application Mode ", 0, kOVTSAudioStreamCount)
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mAudioLanguageCodeExtension), kLongStride, 0x5AC05B7C,
              "Audio Language Code Extension ", 0, kOVTSAudioStreamCount)
      .Family(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVTS, mAudioApplicationInformation), 1, 0x52C05B86,
              "Audio Application Information ", 0, kOVTSAudioStreamCount)
      .HandleFamily(ZUZ_FIELD_OFFSET(OVTS, mMultiChannel), int32_t(sizeof(TZuzIDSwizzler<ooObj>)), 0x20C05BC2,
                    "Audio Multi Channel Extension ", 0, kOVTSAudioStreamCount, kooBinaryClassId)
      .Family(kLong, ZUZ_FIELD_OFFSET(OVTS, mSubpictureLanguageCodeExtension), kLongStride, 0x5AC05B90,
              "Subpicture Language Code Extension ", 0, kOVTSSubPicStreamCount);
  return dmFinishMetaClass<OVideoSpace>(sClass, own.Take(), members, classId);
}

void OVTS::InitNew() {
  OVideoSpace::InitNew();
  dmPrepareList(this, mTitleList, kooOrderedListClassId, kOTitleClassId, true);
  dmPrepareList(this, mTitleTrackList, kooReferenceListClassId, kOTrackClassIdOfLists, true);
  const uint8_t zeros[kOVTSMultiChannelRecordSize] = {};
  for (int32_t stream = 0; stream < kOVTSAudioStreamCount; ++stream)
    if (ooBinary* record = GetMultiChannelRecord(stream)) record->SetData(zeros, kOVTSMultiChannelRecordSize);
}

MString OVTS::GetQualifiedName() {
  char16_t name[256];
  MString text;
  text.Format(u"VTS:<%s>", GetName(name));
  return text;
}

ooOrderedList* OVTS::GetTitleList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mTitleList, kooOrderedListClassId));
}

ooReferenceList* OVTS::GetTitleTrackList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mTitleTrackList, kooReferenceListClassId));
}

int32_t OVTS::GetAudioApplicationMode(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioApplicationMode[stream] : 3;
}

int32_t OVTS::GetAudioLanguageCodeExtension(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioLanguageCodeExtension[stream] : 5;
}

int8_t OVTS::GetAudioApplicationInformation(int32_t stream) const {
  return stream >= 0 && stream < kOVTSAudioStreamCount ? mAudioApplicationInformation[stream] : 0;
}

int32_t OVTS::GetSubpictureLanguageCodeExtension(int32_t stream) const {
  return stream >= 0 && stream < kOVTSSubPicStreamCount ? mSubpictureLanguageCodeExtension[stream] : 17;
}

ooBinary* OVTS::GetMultiChannelRecord(int32_t stream) {
  if (stream < 0 || stream >= kOVTSAudioStreamCount) return nullptr;
  return dynamic_cast<ooBinary*>(dmReachOwned(this, mMultiChannel[stream], kooBinaryClassId));
}

ooList* OVTS::GetChildList() { return GetTitleList(); }
