// Stream language settings: member tables, the two lists and their
// entries, the language checked against the DVD language table, and the
// rows.
#include "OTrackLanguage.h"

#include "ODefaultInfoTE.h"
#include "dmAudioKinds.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmSetters.h"
#include "dmText.h"

#include "ooList.h"

#include "DvdTables.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <string>

// Keeps the languages wanted for a track's numbered streams and shows them as property rows.
// OTrackLanguage owns one ordered list for audio and one for sub-pictures, and its adding,
// removing, clearing and walking all reach the lists through GetAudioStreams and GetSubPicStreams.
// A setting's place in its list is its stream number, counted from 1 when a track applies the
// defaults, so the order must be kept. The setting itself stores the language as a name, while its
// row carries an index into the DVD language table, converted on each read and write.
ooClassRegistration OTrackLanguage::sClass(kOTrackLanguageClassId, kooObjClassId, "OTrackLanguage",
                                           "Track Editor Langues Settings", OTrackLanguage::New);
ooClassRegistration OLanguageSetting::sClass(kOLanguageSettingClassId, kooObjClassId, "OLanguageSetting",
                                             "Language Setting", OLanguageSetting::New);

DM_DEFINE_PERSISTENT(OTrackLanguage, ooObj, kOTrackLanguageClassId)
DM_DEFINE_PERSISTENT(OLanguageSetting, ooObj, kOLanguageSettingClassId)

CZuzRecordMember* OTrackLanguage::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The IDs name the members in the database and also tag the rows made in AddPropertyEntry, so
  // the two places must use the same ones.
  own.Handle(ZUZ_FIELD_OFFSET(OTrackLanguage, mAudioStreams), kOTrackLanguageAudioStreamsId, "Audio Streams",
             kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OTrackLanguage, mSubPicStreams), kOTrackLanguageSubPicStreamsId,
              "Sub-picture Streams", kooOrderedListClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// Null when what is reached is not an ordered list. The list helpers below accept a null list, so
// callers in this class pass the result on unchecked.
ooOrderedList* OTrackLanguage::GetAudioStreams() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mAudioStreams, kooOrderedListClassId));
}

ooOrderedList* OTrackLanguage::GetSubPicStreams() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mSubPicStreams, kooOrderedListClassId));
}

// Stored directly, since SetLanguage refuses "Not Specified" and would leave the text empty.
OLanguageSetting::OLanguageSetting() { dmStoreText(mLanguage, u"Not Specified"); }

CZuzRecordMember* OLanguageSetting::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The data type must fit the field it describes: Unicode text for the char16_t array, a char for
  // the int8_t.
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OLanguageSetting, mLanguage), kOLanguageSettingLanguageId,
            "Language")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OLanguageSetting, mDisplayMode),
             kOLanguageSettingDisplayModeId, "Display Mode");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

MString OLanguageSetting::GetLanguage() const { return dmReadText(mLanguage); }

namespace {

// The shape is 0 for 4:3, 1 for 16:9 and 2 for 4:3 pan-scan, the same numbers as a track's aspect
// ratio. Without a database the defaults are not asked for at all.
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

namespace {

// Without a list no setting is created, so none is left without an owner.
OLanguageSetting* AppendSetting(ooList* list, std::u16string_view language) {
  OLanguageSetting* setting = list ? OLanguageSetting::Create() : nullptr;
  if (!setting) return nullptr;
  // The answer is not looked at. For "Not Specified" nothing is stored, but the setting is still
  // appended with that default, which keeps the numbering: streams English, Not Specified, French
  // give three entries, and French stays number 3.
  setting->SetLanguage(language);
  list->Add(setting, true);
  return setting;
}

// The first entry in list order whose language is the name, sent to the
// trash with its removal.
bool RemoveSetting(ooList* list, std::u16string_view language) {
  // The count is read once; that holds because the loop ends with the first removal.
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    auto* setting = dmAt<OLanguageSetting>(list, i);
    // The name is copied into a string first because a view need not end in a null, which c_str()
    // must supply.
    if (setting && setting->GetLanguage() == MString(std::u16string(language).c_str()))
      return list->Remove(setting, true);
  }
  return false;
}

void ClearSettings(ooList* list) {
  if (list) list->RemoveAll();
}

}  // namespace

// Languages are not checked for duplicates: two English streams need two entries, one for each
// number.
OLanguageSetting* OTrackLanguage::AddAudioStream(std::u16string_view language) {
  return AppendSetting(GetAudioStreams(), language);
}
// Later entries move up by one. Removing English from English, French makes French the setting of
// stream 1.
bool OTrackLanguage::RemoveAudioStream(std::u16string_view language) {
  return RemoveSetting(GetAudioStreams(), language);
}
// The new setting has display mode 0; the caller sets the mode on the returned setting, which is
// null when none was made.
OLanguageSetting* OTrackLanguage::AddSubpictureStream(std::u16string_view language) {
  return AppendSetting(GetSubPicStreams(), language);
}
bool OTrackLanguage::RemoveSubpictureStream(std::u16string_view language) {
  return RemoveSetting(GetSubPicStreams(), language);
}
void OTrackLanguage::ClearAudioStreams() { ClearSettings(GetAudioStreams()); }
void OTrackLanguage::ClearSubpictureStreams() { ClearSettings(GetSubPicStreams()); }

ooIterator* OTrackLanguage::NewAudioStreamIterator() { return NewForwardIterator(GetAudioStreams()); }
ooIterator* OTrackLanguage::NewSubpictureStreamIterator() { return NewForwardIterator(GetSubPicStreams()); }

// The lists are emptied before they are let go, since the clearing reaches them through the same
// two members.
void OTrackLanguage::DeleteContents() {
  ooObj::DeleteContents();
  ClearAudioStreams();
  ClearSubpictureStreams();
  dmLetPartGo(this, mAudioStreams, kooOrderedListClassId);
  dmLetPartGo(this, mSubPicStreams, kooOrderedListClassId);
}

bool OTrackLanguage::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ooObj::GetPropertyValue(entry, id, value);
}
bool OTrackLanguage::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ooObj::SetPropertyValue(entry, id, value);
}
bool OTrackLanguage::CanModify(CPropertyEntry* entry, uint32_t id) { return ooObj::CanModify(entry, id); }
bool OTrackLanguage::CanShow(CPropertyEntry* entry, uint32_t id) { return ooObj::CanShow(entry, id); }

void OTrackLanguage::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  // The row's object is the list itself, not this one, unlike the rows of OLanguageSetting, which
  // pass the setting.
  group->AddEntry(GetAudioStreams(), kOTrackLanguageAudioStreamsId, PropertyKind("list"), false);
  group->AddEntry(GetSubPicStreams(), kOTrackLanguageSubPicStreamsId, PropertyKind("list"), false);
}

void OTrackLanguage::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }

// "Not Specified" never replaces a language: a new setting keeps it as its
// default, one that holds a language keeps that.
bool OLanguageSetting::SetLanguage(std::u16string_view language) {
  // Cut before the comparison, so that an overlong name already stored in its cut form counts as
  // unchanged.
  const std::u16string name(language.substr(0, kdmTextLongest));
  const MString current = GetLanguage();
  // False therefore means that nothing was stored, which includes setting the language it already
  // has.
  if (UDvdLanguage::IsNotSpecified(name.c_str()) || current == MString(name.c_str())) return false;
  dmStoreText(mLanguage, name, kdmTextLongest);
  // The notice goes out after the store, so a listener that reads the language finds the new one.
  Notify(int32_t(kOLanguageSettingLanguageId), 0, 0);
  MakeDirty(kOLanguageSettingLanguageId);
  return true;
}

// The field is signed and GetDisplayMode casts back to unsigned. The modes 0 to 7 fit either way;
// no range is checked here.
bool OLanguageSetting::SetDisplayMode(uint8_t mode) {
  return dmSetNumber(this, mDisplayMode, decltype(mDisplayMode)(mode), kOLanguageSettingDisplayModeId);
}

// Both rows hand their value over as an int32_t, so the caller's buffer must be one, although the
// fields are a text and a single byte.
bool OLanguageSetting::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOLanguageSettingLanguageId:
      *static_cast<int32_t*>(value) = UDvdLanguage::GetLanguageIndex(mLanguage);
      return true;
    case kOLanguageSettingDisplayModeId:
      *static_cast<int32_t*>(value) = GetDisplayMode();
      return true;
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

// An index outside the language table names no language: the row answers
// false and the stored language stays.
bool OLanguageSetting::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOLanguageSettingLanguageId: {
      const char16_t* name = UDvdLanguage::GetLanguageName(*static_cast<const int32_t*>(value));
      // Picking the current language also answers false, as SetLanguage then has nothing to store.
      return name && SetLanguage(name);
    }
    case kOLanguageSettingDisplayModeId:
      return SetDisplayMode(uint8_t(*static_cast<const int32_t*>(value)));
    default:
      return ooObj::SetPropertyValue(entry, id, value);
  }
}

bool OLanguageSetting::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOLanguageSettingLanguageId || id == kOLanguageSettingDisplayModeId ||
         ooObj::CanModify(entry, id);
}

// A setting does not look at which list holds it, so the display mode row shows for audio settings
// too.
bool OLanguageSetting::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id == kOLanguageSettingLanguageId || id == kOLanguageSettingDisplayModeId ||
         ooObj::CanShow(entry, id);
}

void OLanguageSetting::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  // The member ID becomes the entry's tag, by which AddEnum later picks the choices.
  group->AddEntry(this, kOLanguageSettingLanguageId, PropertyKind("enum"), false);
  group->AddEntry(this, kOLanguageSettingDisplayModeId, PropertyKind("enum"), false);
}

void OLanguageSetting::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  if (entry->GetTag() == kOLanguageSettingDisplayModeId) {
    // The numbers are sums of the mode bits, not positions: 3 is wide 1 plus letter 2, and 5 is
    // wide 1 plus pan 4. Pan, 4, is listed before 3 so that single modes precede the combinations;
    // reordering the rows is harmless, renumbering them changes what stored settings mean.
    static constexpr dmEnumText kModes[] = {{0, u"Normal"},     {1, u"Wide"},           {2, u"Letter"},
                                            {4, u"Pan"},        {3, u"Wide/Letter"},    {5, u"Wide/Pan"},
                                            {6, u"Letter/Pan"}, {7, u"Wide/Letter/Pan"}};
    dmAddEnumTexts(entry, kModes);
    return;
  }
  if (entry->GetTag() == kOLanguageSettingLanguageId) {
    // The value of each choice is its table index, the same number that GetPropertyValue and
    // SetPropertyValue exchange.
    for (int index = 0, count = UDvdLanguage::GetLanguageCount(); index < count; ++index)
      entry->AddEnum(index, UDvdLanguage::GetLanguageName(index));
    return;
  }
  ooObj::AddEnum(entry);
}
