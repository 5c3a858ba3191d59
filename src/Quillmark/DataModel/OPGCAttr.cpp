// The stream control entries of a program chain: member tables, the
// numbers a new program chain gives them and their program chain's
// domain kind.
#include "OPGCAttr.h"

#include "OAction.h"
#include "ODomain.h"
#include "dmMemberChain.h"

#include "MString.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

// The domain kind of the program chain above an entry; 0 without one.
int32_t DomainKindOfEntry(ooObj* entry) {
  auto* chain = dynamic_cast<OAction*>(entry->FindParentOfClass(kOPGCAbstractClassId));
  return chain ? chain->GetDomainKind() : kDomainNone;
}

}  // namespace

ooClassRegistration OPGCAudioAttr::sClass(kOPGCAudioAttrClassId, kooObjClassId, "OPGCAudioAttr",
                                          "PGC Audio Attr", OPGCAudioAttr::New);
ooClassRegistration OPGCSPAttr::sClass(kOPGCSPAttrClassId, kooObjClassId, "OPGCSPAttr",
                                       "PGC Sub-Picture Attr", OPGCSPAttr::New);

DM_DEFINE_PERSISTENT(OPGCAudioAttr, ooObj, kOPGCAudioAttrClassId)
DM_PROPERTY_PLACEHOLDERS(OPGCAudioAttr, ooObj)
DM_DEFINE_PERSISTENT(OPGCSPAttr, ooObj, kOPGCSPAttrClassId)
DM_PROPERTY_PLACEHOLDERS(OPGCSPAttr, ooObj)

CZuzRecordMember* OPGCAudioAttr::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCAudioAttr, mStreamNumber), kOPGCAudioAttrStreamNumberId,
            "Stream Number")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCAudioAttr, mDecodingStreamNumber),
             kOPGCAudioAttrDecodingStreamNumberId, "Decoding Stream Number");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

void OPGCAudioAttr::InitNumbers(int16_t streamNumber, int16_t decodingStreamNumber) {
  mStreamNumber = streamNumber;
  mDecodingStreamNumber = decodingStreamNumber;
}

int32_t OPGCAudioAttr::GetDomainKind() { return DomainKindOfEntry(this); }

bool OPGCAudioAttr::SetStreamNumber(int16_t) { return false; }
bool OPGCAudioAttr::SetDecodingStreamNumber(int16_t, bool) { return false; }
int16_t OPGCAudioAttr::CheckDecodingStreamNumber(int16_t) { return 0; }
bool OPGCAudioAttr::GetPropertyName(uint32_t id, MString& name) const {
  return ooObj::GetPropertyName(id, name);
}

CZuzRecordMember* OPGCSPAttr::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mStreamNumber), kOPGCSPAttrStreamNumberId,
            "Stream Number")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mDecoding4By3), kOPGCSPAttrDecoding4By3Id,
             "Decoding Stream Number for 4:3")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mDecodingWide), kOPGCSPAttrDecodingWideId,
             "Decoding Stream Number for Wide")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mDecodingLetterBox),
             kOPGCSPAttrDecodingLetterBoxId, "Decoding Stream Number for Letter Box")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPGCSPAttr, mDecodingPanScan), kOPGCSPAttrDecodingPanScanId,
             "Decoding Stream Number for Pan-scan");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

void OPGCSPAttr::InitNumbers(int16_t streamNumber, int16_t decoding4By3) {
  mStreamNumber = streamNumber;
  mDecoding4By3 = decoding4By3;
  mDecodingWide = 0;
  mDecodingLetterBox = 0;
  mDecodingPanScan = 0;
}

int32_t OPGCSPAttr::GetDomainKind() { return DomainKindOfEntry(this); }

bool OPGCSPAttr::SetStreamNumber(int16_t) { return false; }
bool OPGCSPAttr::SetDecodingStreamNumberWide(int16_t, bool) { return false; }
bool OPGCSPAttr::SetDecodingStreamNumberLetterBox(int16_t, bool) { return false; }
bool OPGCSPAttr::SetDecodingStreamNumberPanScan(int16_t, bool) { return false; }
int16_t OPGCSPAttr::CheckDecodingStreamNumberWide(int16_t) { return 0; }
int16_t OPGCSPAttr::CheckDecodingStreamNumberLetterBox(int16_t) { return 0; }
int16_t OPGCSPAttr::CheckDecodingStreamNumberPanScan(int16_t) { return 0; }
bool OPGCSPAttr::IsShownWide() { return false; }
bool OPGCSPAttr::IsShownLetterBox() { return false; }
bool OPGCSPAttr::IsShownPanScan() { return false; }
bool OPGCSPAttr::GetPropertyName(uint32_t id, MString& name) const {
  return ooObj::GetPropertyName(id, name);
}
