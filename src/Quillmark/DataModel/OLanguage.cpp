// Menu languages: member table, defaults, domain kind, the Language Name
// and the element Name that follows it, the checks and the property rows.
#include "dmDroppedClasses.h"
#include "OLanguage.h"

#include "DVDLimits.h"
#include "OPGCAbstract.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OVideoSpace.h"
#include "OVideoTrack.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmText.h"

#include "ooEngineThread.h"

#include "DvdTables.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

// Keeps a menu language's Language Name and its element Name in step, and serves both to the
// checks and the property rows. A change of the Language Name goes through SetLanguageName, which
// can rename the element; a change of the Name reaches NameChanged, which feeds part of it back
// into SetLanguageName. That circle ends because SetLanguageName stops when the text is already
// stored. The name is kept as text, while the property row works with its index in the DVD
// language list.
constexpr char16_t kNotSpecified[] = u"Not Specified";
constexpr int32_t kVideoMgrClassIdOfLanguages = 233;
constexpr int32_t kVTSClassIdOfLanguages = 234;

}  // namespace

ooClassRegistration OLanguage::sClass(kOLanguageClassId, kODomainClassId, "OLanguage", "Language",
                                      OLanguage::New);

DM_DEFINE_PERSISTENT(OLanguage, ODomain, kOLanguageClassId)

OLanguage::OLanguage() {
  dmStoreText(mLanguageName, kNotSpecified);
  // Both texts are written straight into the members, so a new language starts in step without
  // notifying or being marked dirty.
  dmStoreText(mName, kNotSpecified);
}

CZuzRecordMember* OLanguage::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The id given here is also the one that Notify, MakeDirty and the property rows use for this
  // member.
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OLanguage, mLanguageName), kOLanguageNameId,
            "Language Name");
  return dmFinishMetaClass<ODomain>(sClass, own.Take(), members, classId);
}

MString OLanguage::GetLanguageName() const { return dmReadText(mLanguageName); }

// The kind depends on the class of the parent space, so a parent that is neither a video manager
// nor a title set also gives kDomainNone.
int32_t OLanguage::GetDomainKind() {
  OAction* space = GetVideoSpace();
  if (space && space->IsInstanceOf(kVideoMgrClassIdOfLanguages)) return kDomainVMGMenu;
  if (space && space->IsInstanceOf(kVTSClassIdOfLanguages)) return kDomainVTSMenu;
  return kDomainNone;
}

MString OLanguage::VideoSpaceName() {
  auto* space = dynamic_cast<OElement*>(GetVideoSpace());
  return space ? dmNameOf(space) : MString();
}

// ---- the Language Name -------------------------------------------------------------------------

MString OLanguage::GetLanguageSymbol() {
  const char16_t* symbol = UDvdLanguage::GetLanguageSymbol(mLanguageName);
  return symbol ? MString(symbol) : MString();
}

bool OLanguage::SetLanguageName(const MString& name, bool validate, bool rename) {
  ooCheckEngineThread("SetLanguageName");
  const MString stored = validate ? ValidateLanguageName(name) : name;
  // Compared after validation, so a refused name, which comes back as the current one, ends here
  // with false. This test also ends the circle with NameChanged.
  if (stored.view() == GetLanguageName().view()) return false;
  // Stored before the rename: when the new Name leads back through NameChanged, the same Language
  // Name is found in place and nothing is stored twice.
  dmStoreText(mLanguageName, stored.view(), kdmTextLongest);
  if (rename) RenameFromLanguageName();
  Notify(int32_t(kOLanguageNameId), 0, 0);
  MakeDirty(kOLanguageNameId);
  return true;
}

MString OLanguage::ValidateLanguageName(const MString& name) {
  const MString current = GetLanguageName();
  // Several languages may stay "Not Specified" at once, so that name is never looked up as a
  // duplicate.
  if (UDvdLanguage::IsNotSpecified(name.c_str()) || name.view() == current.view()) return name;
  auto* space = dynamic_cast<OVideoSpace*>(GetVideoSpace());
  // Without a video space there are no sibling languages to compare with, and the name is
  // accepted.
  OLanguage* other = space ? space->FindLanguage(name) : nullptr;
  if (!other || other == this) return name;
  MString text;
  text.Format(u"Language(%s) already exists in this domain.", name);
  CMessageAction::Error(this, text.c_str(), kMessageTargetDefault);
  return current;
}

void OLanguage::RenameFromLanguageName() { SetName(GetLanguageName().view(), true, false); }

// The Language Name becomes the Name's first run of characters other than
// "_"; a Name without such a run leaves the Language Name as it is.
void OLanguage::NameChanged(const char16_t* oldName) {
  ODomain::NameChanged(oldName);
  const std::u16string_view name(mName);
  // For the Name "_English_2", begin is 1 and end is 8, so the run is the 7 characters "English".
  // "Not Specified" has no "_" and is taken whole.
  const size_t begin = name.find_first_not_of(u'_');
  if (begin == std::u16string_view::npos) return;
  const size_t end = name.find(u'_', begin);
  SetLanguageName(MString(name.substr(begin, end == std::u16string_view::npos ? end : end - begin)), false,
                  true);
}

MString OLanguage::GetQualifiedName(bool withParent) {
  MString text;
  text.Format(u"Language:<%s>", dmNameOf(this));
  // The video space is looked up only when asked for; without one the short form is returned even
  // if withParent is set.
  auto* space = withParent ? dynamic_cast<OVideoSpace*>(GetVideoSpace()) : nullptr;
  if (!space) return text;
  std::u16string qualified(text.view());
  qualified += u' ';
  qualified += space->GetQualifiedName().view();
  return MString(qualified);
}

bool OLanguage::AcceptsClass(int32_t classId) { return dmIsDroppedTrackOrScene(classId); }

// ---- checks -------------------------------------------------------------------------------------------

bool OLanguage::CheckValidity(message_action_t target) {
  // The inherited check runs first, so its messages appear even when the language name is missing.
  const bool valid = ODomain::CheckValidity(target);
  if (!UDvdLanguage::IsNotSpecified(mLanguageName)) return valid;
  // Outside a video space the language still fails, but nothing is reported.
  if (GetVideoSpace()) {
    MString text;
    text.Format(u"Language name is not specified in %s", VideoSpaceName());
    CMessageAction::Error(this, text.c_str(), target);
  }
  return false;
}

bool OLanguage::CheckSelf(message_action_t target) {
  const bool own = OAction::CheckSelf(target);
  // Both checks run before either result is tested, so each can report its own problem; the
  // limitation note then follows once.
  const bool counted = CheckPGCCount(target);
  if (own && counted) return true;
  MString note;
  FormatPlayerLimitationNote(note);
  CMessageAction::Warning(this, note.c_str(), target);
  return false;
}

bool OLanguage::CheckPGCCount(message_action_t target) {
  // Every child counts here, whatever its class.
  const int32_t count = GetChildCount();
  if (IsLanguagePGCCountValid(count)) return true;
  MString text;
  FormatLanguagePGCCountMessage(text, count, GetLanguageName(), VideoSpaceName());
  CMessageAction::Warning(this, text.c_str(), target);
  return false;
}

// ---- property rows ---------------------------------------------------------------------------------------

bool OLanguage::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // For this row, value must point to an int32_t, which receives the list index and not the text.
  if (id != kOLanguageNameId) return ODomain::GetPropertyValue(entry, id, value);
  *static_cast<int32_t*>(value) = UDvdLanguage::GetLanguageIndex(mLanguageName);
  return true;
}

// A pasted language starts as "Not Specified" and takes its pasted
// Language Name through validation; an imported one keeps both as
// written. An index outside the language list changes nothing.
bool OLanguage::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // Without an entry both flags are false, and the value is treated as typed by hand.
  const bool movingIn = entry && entry->GetMovingIn();
  const bool importing = entry && entry->GetImporting();
  if (id == kOLanguageNameId) {
    const char16_t* name = UDvdLanguage::GetLanguageName(*static_cast<const int32_t*>(value));
    if (!name) return false;
    SetLanguageName(MString(name), !importing, !importing);
    // True for each index in the list, even when validation kept the current name.
    return true;
  }
  if (id == kOElementNameId) {
    // The pasted Name is dropped here; the Language Name row, set with rename on, gives the
    // element its Name.
    if (movingIn && !importing) {
      SetName(kNotSpecified, true, false);
      return true;
    }
    SetName(static_cast<const MString*>(value)->view(), true, !movingIn);
    return true;
  }
  return ODomain::SetPropertyValue(entry, id, value);
}

// The Name follows the Language Name and is not edited itself.
bool OLanguage::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id == kOElementNameId) return false;
  if (id == kOLanguageNameId) return true;
  return ODomain::CanModify(entry, id);
}

bool OLanguage::CanShow(CPropertyEntry* entry, uint32_t id) { return ODomain::CanShow(entry, id); }

void OLanguage::AddPropertyEntry(CPropertyEntry* group) {
  ODomain::AddPropertyEntry(group);
  if (group) group->AddEntry(this, kOLanguageNameId, PropertyKind("enum"), false);
}

void OLanguage::AddEnum(CPropertyEntry* entry) {
  if (!entry || entry->GetTag() != kOLanguageNameId) return ODomain::AddEnum(entry);
  // The choice numbers are the list indexes that GetPropertyValue returns and SetPropertyValue
  // accepts, so the three must use the same list.
  for (int32_t i = 0, count = UDvdLanguage::GetLanguageCount(); i < count; ++i)
    entry->AddEnum(i, UDvdLanguage::GetLanguageName(i));
}
