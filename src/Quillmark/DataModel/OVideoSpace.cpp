// Video spaces: member table and the three lists.
#include "OVideoSpace.h"

#include "OLanguage.h"
#include "OParentalCountry.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "OLanguage.h"
#include "dmText.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"

ooClassRegistration OVideoSpace::sClass(kOVideoSpaceClassId, kOActionClassId, "OVideoSpace", "Video Space",
                                        OVideoSpace::New);

DM_DEFINE_PERSISTENT(OVideoSpace, OAction, kOVideoSpaceClassId)
DM_PROPERTY_PLACEHOLDERS(OVideoSpace, OAction)

CZuzRecordMember* OVideoSpace::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mLanguageList), 0x20C05AA0, "Language List", kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mMenuTrackList), 0x20C05AA1, "Menu Track List",
              kooReferenceListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mParentalList), 0x20C05AA2, "Parental List",
              kooReferenceListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

void OVideoSpace::InitNew() {
  OAction::InitNew();
  dmPrepareList(this, mLanguageList, kooOrderedListClassId, kOLanguageClassId, true);
  dmPrepareList(this, mMenuTrackList, kooReferenceListClassId, kOTrackClassIdOfLists, true);
  dmPrepareList(this, mParentalList, kooReferenceListClassId, kOParentalLevelClassId, false);
}

ooOrderedList* OVideoSpace::GetLanguageList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mLanguageList, kooOrderedListClassId));
}

ooReferenceList* OVideoSpace::GetMenuTrackList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mMenuTrackList, kooReferenceListClassId));
}

ooReferenceList* OVideoSpace::GetParentalList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mParentalList, kooReferenceListClassId));
}

uint8_t OVideoSpace::GetParentalBit(OParentalLevel*) { return 0; }
OEncryptKey* OVideoSpace::GetEncryptKey() { return nullptr; }
OCmi* OVideoSpace::GetCMI() { return nullptr; }

MString OVideoSpace::GetQualifiedName() {
  char16_t name[256];
  MString text;
  text.Format(u"Menu<%s>", GetName(name));
  return text;
}

ooList* OVideoSpace::GetChildList() { return GetLanguageList(); }

// ---- languages -------------------------------------------------------------------------

ooIterator* OVideoSpace::NewLanguageIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetLanguageList(), key, forward, start);
}

int32_t OVideoSpace::GetLanguageCount() { return dmCount(GetLanguageList()); }

OLanguage* OVideoSpace::FindLanguage(const MString& name) {
  ooList* languages = GetLanguageList();
  for (int32_t i = 0, count = dmCount(languages); i < count; ++i)
    if (auto* language = dmAt<OLanguage>(languages, i); language && name == language->GetLanguageName())
      return language;
  return nullptr;
}

// PENDING: Video space I (the error for a name in use).
bool OVideoSpace::CanAddLanguage(const MString&) { return false; }
// PENDING: Video space I.
bool OVideoSpace::AddLanguage(OLanguage*) { return false; }
// PENDING: Video space I.
OLanguage* OVideoSpace::CreateLanguage(const MString&) { return nullptr; }
// PENDING: Video space I.
OLanguage* OVideoSpace::GetReferenceLanguage(int32_t) { return nullptr; }
// PENDING: Video space I.
bool OVideoSpace::GetMenuReferenceAudioData(ooObj*& data, bool) {
  data = nullptr;
  return false;
}

// ---- menu tracks -------------------------------------------------------------------------

// PENDING: Video space I.
void OVideoSpace::RemoveAllMenuTracks() {}

int32_t OVideoSpace::GetMenuTrackCount() { return dmCount(GetMenuTrackList()); }
ooObj* OVideoSpace::GetMenuTrackAt(int32_t index) { return dmAt(GetMenuTrackList(), index); }
bool OVideoSpace::IsMenuTrackAbsent(ooObj* track) { return dmLacks(GetMenuTrackList(), track); }

// PENDING: Video space I (line 21 of the menu tracks).
bool OVideoSpace::MenuHasLine21Field1(bool) { return false; }
// PENDING: Video space I.
bool OVideoSpace::MenuHasLine21Field2(bool) { return false; }
// PENDING: Video space I.
int32_t OVideoSpace::GetMenuAspectRatio() { return 0; }
// PENDING: Video space I.
int32_t OVideoSpace::GetMenuResolution() { return 0; }
// PENDING: Video space I.
bool OVideoSpace::ClearMenuTracksMultiplexed() { return false; }
// PENDING: Video space I.
bool OVideoSpace::CheckLine21Consistency(ooReferenceList*, bool, bool, message_action_t) { return false; }
// PENDING: Video space I (the PGC information size rule).
bool OVideoSpace::AccountPGC(OAction*, int32_t&, message_action_t) { return false; }

// ---- parental management ----------------------------------------------------------------

// PENDING: Video space II (one level per country).
bool OVideoSpace::SetParentalLevel(OParentalLevel*) { return false; }
// PENDING: Video space II.
OParentalLevel* OVideoSpace::FindParentalLevel(const MString&) { return nullptr; }

ooIterator* OVideoSpace::NewParentalIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetParentalList(), key, forward, start);
}

// PENDING: Video space II.
uint16_t OVideoSpace::GetParentalMask() { return 0; }

// ---- overrides ------------------------------------------------------------------------------

// PENDING: Video space I (links of languages, tracks and levels).
void OVideoSpace::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  OAction::LinkObject(object, id, value);
}
// PENDING: Video space I (a language only when CanAddLanguage).
bool OVideoSpace::CanAddChild(ooObj* container, int32_t classId) {
  return OAction::CanAddChild(container, classId);
}
// PENDING: Video space I ("Add Language...").
void OVideoSpace::AddCommands(ooObjectCommands* commands) { OAction::AddCommands(commands); }
// PENDING: Video space I.
bool OVideoSpace::DoCommand(MString& text, int32_t number) { return OAction::DoCommand(text, number); }
// PENDING: Video space I (the menu PGC information size rule).
bool OVideoSpace::CheckSelf(message_action_t target) { return OAction::CheckSelf(target); }
