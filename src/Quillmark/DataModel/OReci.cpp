// Recording information and ISRC entries: member tables, defaults and the
// entries made on first use.
#include "OReci.h"

#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "DateTime.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

// The labels of the sub-picture entries: entry n names the streams n,
// n + 8, n + 16 and n + 24.
constexpr const char* kSubPicIsrcLabels[kOReciEntryCount] = {
    "ISRC in SP stream #0, #8, #16 or #24",  "ISRC in SP stream #1, #9, #17 or #25",
    "ISRC in SP stream #2, #10, #18 or #26", "ISRC in SP stream #3, #11, #19 or #27",
    "ISRC in SP stream #4, #12, #20 or #28", "ISRC in SP stream #5, #13, #21 or #29",
    "ISRC in SP stream #6, #14, #22 or #30", "ISRC in SP stream #7, #15, #23 or #31",
};

constexpr const char* kDecodingFlagLabels[kOReciDecodingFlagCount] = {
    "Decoding SP stream #0 to #7", "Decoding SP stream #8 to #15", "Decoding SP stream #16 to #23",
    "Decoding SP stream #24 to #31"};

constexpr int32_t kSwizzlerStride = int32_t(sizeof(TZuzIDSwizzler<ooObj>));

}  // namespace

ooClassRegistration OReci::sClass(kOReciClassId, kooObjClassId, "OReci", "Recording Information", OReci::New);
ooClassRegistration OIsrc::sClass(kOIsrcClassId, kooObjClassId, "OIsrc", "ISRC", OIsrc::New);

DM_DEFINE_PERSISTENT(OReci, ooObj, kOReciClassId)
DM_PROPERTY_PLACEHOLDERS(OReci, ooObj)
DM_DEFINE_PERSISTENT(OIsrc, ooObj, kOIsrcClassId)
DM_PROPERTY_PLACEHOLDERS(OIsrc, ooObj)

CZuzRecordMember* OReci::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OReci, mVideoIsrc), kOReciVideoIsrcId, "ISRC in Video stream", kOIsrcClassId)
      .HandleFamily(ZUZ_FIELD_OFFSET(OReci, mAudioIsrc), kSwizzlerStride, kOReciAudioIsrcFirstId,
                    "ISRC in Audio stream #", 0, kOReciEntryCount, kOIsrcClassId);
  for (int32_t n = 0; n < kOReciEntryCount; ++n)
    own.Handle(ZUZ_FIELD_OFFSET(OReci, mSubPicIsrc) + n * kSwizzlerStride,
               kOReciSubPicIsrcFirstId + uint32_t(n), kSubPicIsrcLabels[n], kOIsrcClassId);
  for (int32_t n = 0; n < kOReciDecodingFlagCount; ++n)
    own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OReci, mDecodingFlag) + n * int32_t(sizeof(int32_t)),
              kOReciDecodingFlagFirstId + uint32_t(n), kDecodingFlagLabels[n]);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

OIsrc* OReci::GetVideoIsrc() { return dmReachPart<OIsrc>(this, mVideoIsrc, kOIsrcClassId); }

OIsrc* OReci::GetAudioIsrc(int32_t n) {
  return n >= 0 && n < kOReciEntryCount ? dmReachPart<OIsrc>(this, mAudioIsrc[n], kOIsrcClassId) : nullptr;
}

OIsrc* OReci::GetSubPicIsrc(int32_t n) {
  return n >= 0 && n < kOReciEntryCount ? dmReachPart<OIsrc>(this, mSubPicIsrc[n], kOIsrcClassId) : nullptr;
}

int32_t OReci::GetDecodingFlag(int32_t n) const {
  return n >= 0 && n < kOReciDecodingFlagCount ? mDecodingFlag[n] : 0;
}

bool OReci::SetDecodingFlag(int32_t, int32_t) { return false; }
int32_t OReci::ValidateDecodingFlag(int32_t, int32_t value) { return value; }
void OReci::OnDecodingFlagChanged(int32_t) {}

OIsrc::OIsrc() {
  dmStoreText(mCountryCode, u"ZZ");
  dmStoreText(mCopyrightCode, u"ZZZ");
  mRecordingYear = uint32_t(GetYearWithinCentury() % 100);
}

CZuzRecordMember* OIsrc::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OIsrc, mValidityFlag), kOIsrcValidityFlagId, "Validity Flag")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OIsrc, mCountryCode), kOIsrcCountryCodeId, "Country Code")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OIsrc, mCopyrightCode), kOIsrcCopyrightCodeId,
             "Copyright Code")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OIsrc, mRecordingYear), kOIsrcRecordingYearId,
             "Recording Year")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OIsrc, mRecordingNumber), kOIsrcRecordingNumberId,
             "Recording Number");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OIsrc::GetCountryCode() const { return dmReadText(mCountryCode); }
MString OIsrc::GetCopyrightCode() const { return dmReadText(mCopyrightCode); }

bool OIsrc::SetValidityFlag(uint8_t) { return false; }
bool OIsrc::SetCountryCode(const MString&) { return false; }
bool OIsrc::SetCopyrightCode(const MString&) { return false; }
bool OIsrc::SetRecordingYear(uint32_t) { return false; }
bool OIsrc::SetRecordingNumber(uint32_t) { return false; }
