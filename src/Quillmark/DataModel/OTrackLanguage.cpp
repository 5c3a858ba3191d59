// Stream language settings: member tables, the two lists and the defaults.
#include "OTrackLanguage.h"

#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "ODefaultInfoTE.h"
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

namespace {

OTrackLanguage* DefaultSettings(CZuzDatabaseBase* database, int32_t shape) {
  ODefaultInfoTE* defaults = database ? ODefaultInfoTE::GetDefaultInfoTE(database) : nullptr;
  return defaults ? defaults->GetLanguageSettings(shape) : nullptr;
}

ooIterator* NewForwardIterator(ooList* list) { return dmIterate(list, nullptr, true, -1); }

}  // namespace

OTrackLanguage* OTrackLanguage::Get4By3LanguageSettings(CZuzDatabaseBase* database) {
  return DefaultSettings(database, 0);
}
OTrackLanguage* OTrackLanguage::Get16By9LanguageSettings(CZuzDatabaseBase* database) {
  return DefaultSettings(database, 1);
}
OTrackLanguage* OTrackLanguage::Get4By3PanscanLanguageSettings(CZuzDatabaseBase* database) {
  return DefaultSettings(database, 2);
}

// PENDING: Project VI (the stream language lists).
OLanguageSetting* OTrackLanguage::AddAudioStream(std::u16string_view) { return nullptr; }
// PENDING: Project VI.
bool OTrackLanguage::RemoveAudioStream(std::u16string_view) { return false; }
// PENDING: Project VI.
OLanguageSetting* OTrackLanguage::AddSubpictureStream(std::u16string_view) { return nullptr; }
// PENDING: Project VI.
bool OTrackLanguage::RemoveSubpictureStream(std::u16string_view) { return false; }
// PENDING: Project VI.
void OTrackLanguage::ClearAudioStreams() {}
// PENDING: Project VI.
void OTrackLanguage::ClearSubpictureStreams() {}

ooIterator* OTrackLanguage::NewAudioStreamIterator() { return NewForwardIterator(GetAudioStreams()); }
ooIterator* OTrackLanguage::NewSubpictureStreamIterator() { return NewForwardIterator(GetSubPicStreams()); }

// PENDING: Project VI (the language name checked against the table).
bool OLanguageSetting::SetLanguage(std::u16string_view) { return false; }

bool OLanguageSetting::SetDisplayMode(uint8_t mode) {
  return dmSetNumber(this, mDisplayMode, decltype(mDisplayMode)(mode), 0x52C0552A);
}
