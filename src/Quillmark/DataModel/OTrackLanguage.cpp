// Stream language settings: member tables, the two lists and the defaults.
#include "OTrackLanguage.h"

#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OTrackLanguage::sClass(kOTrackLanguageClassId, kooObjClassId, "OTrackLanguage",
                                           "Track Editor Langues Settings", OTrackLanguage::New);
ooClassRegistration OLanguageSetting::sClass(kOLanguageSettingClassId, kooObjClassId, "OLanguageSetting",
                                             "Language Setting", OLanguageSetting::New);

DM_DEFINE_PERSISTENT(OTrackLanguage, ooObj, kOTrackLanguageClassId)
DM_PROPERTY_PLACEHOLDERS(OTrackLanguage, ooObj)
DM_DEFINE_PERSISTENT(OLanguageSetting, ooObj, kOLanguageSettingClassId)
DM_PROPERTY_PLACEHOLDERS(OLanguageSetting, ooObj)

CZuzRecordMember* OTrackLanguage::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OTrackLanguage, mAudioStreams), 0x20C054C4, "Audio Streams",
             kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OTrackLanguage, mSubPicStreams), 0x20C054C5, "Sub-picture Streams",
              kooOrderedListClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ooOrderedList* OTrackLanguage::GetAudioStreams() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mAudioStreams, kooOrderedListClassId));
}

ooOrderedList* OTrackLanguage::GetSubPicStreams() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mSubPicStreams, kooOrderedListClassId));
}

OLanguageSetting::OLanguageSetting() { dmStoreText(mLanguage, u"Not Specified"); }

CZuzRecordMember* OLanguageSetting::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OLanguageSetting, mLanguage), 0xB4C05529, "Language")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OLanguageSetting, mDisplayMode), 0x52C0552A, "Display Mode");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OLanguageSetting::GetLanguage() const { return dmReadText(mLanguage); }
