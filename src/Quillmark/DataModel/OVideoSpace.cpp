// Video spaces: member table and the three lists, the menu tracks, the
// parental levels and the mask, links restored and the hidden rows.
#include "OVideoSpace.h"

#include "OData.h"
#include "OLanguage.h"
#include "OParentalCountry.h"
#include "OTrack.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "OPlayReference.h"
#include "ooEngineThread.h"
#include "ooList.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"

#include <cstring>

namespace {

// The aspect ratio of a video space without menu tracks (no ratio has it).
constexpr int32_t kNoMenuAspectRatio = 3;

}  // namespace

// Registers the class under its id with OAction's id as its base, two names and the New factory.
// InitMetaClass opens this same record with Begin and hands it to dmFinishMetaClass with the
// members.
ooClassRegistration OVideoSpace::sClass(kOVideoSpaceClassId, kOActionClassId, "OVideoSpace", "Video Space",
                                        OVideoSpace::New);

DM_DEFINE_PERSISTENT(OVideoSpace, OAction, kOVideoSpaceClassId)

CZuzRecordMember* OVideoSpace::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The list class given for each member has to agree with the one InitNew prepares and the one
  // its getter casts to; if only one of the three is changed, the getter's dynamic_cast can yield
  // null.
  own.Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mLanguageList), kOVideoSpaceLanguageListId, "Language List",
             kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mMenuTrackList), kOVideoSpaceMenuTrackListId, "Menu Track List",
              kooReferenceListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mParentalList), kOVideoSpaceParentalListId, "Parental List",
              kooReferenceListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

// The base goes first, then each list gets its container class and the class of its elements. The
// last argument is true for languages and menu tracks but false for the parental levels.
void OVideoSpace::InitNew() {
  OAction::InitNew();
  dmPrepareList(this, mLanguageList, kooOrderedListClassId, kOLanguageClassId, true);
  dmPrepareList(this, mMenuTrackList, kooReferenceListClassId, kOTrackClassIdOfLists, true);
  dmPrepareList(this, mParentalList, kooReferenceListClassId, kOParentalLevelClassId, false);
}

// Null when the object reached is not an ordered list, so callers either test the result or hand
// it to the dm helpers.
ooOrderedList* OVideoSpace::GetLanguageList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mLanguageList, kooOrderedListClassId));
}

ooReferenceList* OVideoSpace::GetMenuTrackList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mMenuTrackList, kooReferenceListClassId));
}

ooReferenceList* OVideoSpace::GetParentalList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mParentalList, kooReferenceListClassId));
}

// Zero means no bit: GetParentalMask drops anything outside 1 to 16, so a space that keeps this
// answer gets an empty mask whatever levels it lists.
uint8_t OVideoSpace::GetParentalBit(OParentalLevel*) { return 0; }
OEncryptKey* OVideoSpace::GetEncryptKey() { return nullptr; }
OCmi* OVideoSpace::GetCMI() { return nullptr; }

MString OVideoSpace::GetQualifiedName() {
  char16_t name[256];
  MString text;
  text.Format(u"Menu<%s>", GetName(name));
  return text;
}

// The header's child count, access and index, and RemoveChild too, all go through this list.
// NewChildIterator walks the languages directly, so a subclass returning another list here must
// override that as well.
ooList* OVideoSpace::GetChildList() { return GetLanguageList(); }

// ---- menu tracks -------------------------------------------------------------------------

void OVideoSpace::RemoveAllMenuTracks() {
  ooCheckEngineThread("RemoveAllMenuTracks");
  if (ooReferenceList* tracks = GetMenuTrackList()) tracks->RemoveAll();
}

int32_t OVideoSpace::GetMenuTrackCount() { return dmCount(GetMenuTrackList()); }
ooObj* OVideoSpace::GetMenuTrackAt(int32_t index) { return dmAt(GetMenuTrackList(), index); }
bool OVideoSpace::IsMenuTrackAbsent(ooObj* track) { return dmLacks(GetMenuTrackList(), track); }

bool OVideoSpace::MoveMenuTrack(ooObj* track, int32_t index) {
  ooReferenceList* tracks = GetMenuTrackList();
  return tracks && track && tracks->MoveTo(track, index);
}

ooIterator* OVideoSpace::NewMenuTrackIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetMenuTrackList(), key, forward, start);
}

// Stops at the first track that has captions; an empty list gives false. The list is a parameter,
// so lists other than the menu tracks can be asked too.
bool AnyTrackHasLine21(ooReferenceList* tracks, bool fieldOne, bool withFiles) {
  for (int32_t i = 0, count = dmCount(tracks); i < count; ++i)
    if (auto* track = dmAt<OTrack>(tracks, i); track && track->HasLine21(fieldOne, withFiles)) return true;
  return false;
}

// CheckChildren takes this answer and the field 2 one as what each captioned menu track must
// carry. With one track on field 1 only and another on field 2 only, both fields are expected and
// each track draws one error.
bool OVideoSpace::MenuHasLine21Field1(bool withFiles) {
  return AnyTrackHasLine21(GetMenuTrackList(), true, withFiles);
}
bool OVideoSpace::MenuHasLine21Field2(bool withFiles) {
  return AnyTrackHasLine21(GetMenuTrackList(), false, withFiles);
}

int32_t OVideoSpace::GetMenuAspectRatio() {
  auto* first = dmAt<OTrack>(GetMenuTrackList(), 0);
  return first ? first->GetAspectRatio() : kNoMenuAspectRatio;
}

// The first menu track's; 4 without one (the stored members stay as they
// are).
int32_t OVideoSpace::GetMenuDisplayMode() {
  auto* first = dmAt<OTrack>(GetMenuTrackList(), 0);
  return first ? first->GetDisplayMode() : 4;
}

bool OVideoSpace::CanEditMenuLetterbox() {
  auto* first = dmAt<OTrack>(GetMenuTrackList(), 0);
  // The track is tested first because GetMenuAspectRatio answers 3 without one, and 3 would pass
  // the comparison with 1.
  return first && first->GetAspectRatio() != 1;
}

// The data of the first play of the first menu track's video stream.
int32_t OVideoSpace::GetMenuResolution() {
  auto* first = dmAt<OTrack>(GetMenuTrackList(), 0);
  auto* data = first ? dynamic_cast<OData*>(first->GetVideoData()) : nullptr;
  // No menu track and a first track without video data end in the same answer, kResolutionNone.
  return data ? int32_t(data->GetResolution()) : kResolutionNone;
}

bool OVideoSpace::ClearMenuTracksMultiplexed() {
  ooList* tracks = GetMenuTrackList();
  bool everyOne = true;
  for (int32_t i = 0, count = dmCount(tracks); i < count; ++i) {
    auto* track = dmAt<OTrack>(tracks, i);
    // A failure is only remembered and the loop goes on, so the remaining tracks are still
    // cleared. An empty list returns true.
    if (!track || !track->SetMultiplexed(false)) everyOne = false;
  }
  return everyOne;
}

// ---- parental management ----------------------------------------------------------------

// One level per country: a level of a country already listed takes the
// old one's link, appended at the end.
bool OVideoSpace::SetParentalLevel(OParentalLevel* level) {
  ooCheckEngineThread("SetParentalLevel");
  ooReferenceList* levels = GetParentalList();
  if (!level || !levels) return false;
  OParentalCountry* country = level->GetCountry();
  OParentalLevel* old = FindParentalLevel(country ? country->GetCountryName() : MString());
  // A level that is already listed keeps its place, and false tells the caller that nothing
  // changed.
  if (old == level) return false;
  // The old link goes before the new one is added, so the country is not listed twice. With A at 3
  // and B at 5 listed, setting A at 4 leaves B at 5, then A at 4.
  if (old) levels->RemoveReference(old, false);
  levels->AddReference(level);
  return true;
}

// Names must match exactly, and levels without a country are passed over. Returning the first
// match is enough because SetParentalLevel keeps one level per country.
OParentalLevel* OVideoSpace::FindParentalLevel(const MString& countryName) {
  ooList* levels = GetParentalList();
  for (int32_t i = 0, count = dmCount(levels); i < count; ++i) {
    auto* level = dmAt<OParentalLevel>(levels, i);
    OParentalCountry* country = level ? level->GetCountry() : nullptr;
    if (country && country->GetCountryName().view() == countryName.view()) return level;
  }
  return nullptr;
}

ooIterator* OVideoSpace::NewParentalIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetParentalList(), key, forward, start);
}

// A level blocks itself and every stricter level of its country: the bits
// of levels Level to 8, each as this space numbers it (1 to 16). The word
// holds the mask's high byte first in memory, on any machine.
uint16_t OVideoSpace::GetParentalMask() {
  uint32_t mask = 0;
  ooList* levels = GetParentalList();
  for (int32_t i = 0, count = dmCount(levels); i < count; ++i) {
    auto* level = dmAt<OParentalLevel>(levels, i);
    OParentalCountry* country = level ? level->GetCountry() : nullptr;
    if (!country) continue;
    // For a level of 6 this visits 8, 7 and 6. If the space has bits 3, 2 and 1 there, the mask
    // gains 4, 2 and 1, making 7. Further countries add their bits to the same mask.
    for (int32_t n = 8; n >= int32_t(level->GetLevel()); --n) {
      OParentalLevel* blocked = country->GetLevel(uint16_t(n));
      const int32_t bit = blocked ? GetParentalBit(blocked) : 0;
      // Bit 1 sets 0x0001 and bit 16 sets 0x8000. The range test also keeps an answer of 0 from
      // becoming a shift by -1.
      if (bit >= 1 && bit <= 16) mask |= 1u << (bit - 1);
    }
  }
  // A mask of 0x0102 is stored as the bytes 01 02, which a little-endian machine reads back as the
  // number 0x0201. Use the result as bytes to be written, not for bit tests.
  const uint8_t bytes[2] = {uint8_t(mask >> 8), uint8_t(mask & 0xFF)};
  uint16_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// ---- links and rows ---------------------------------------------------------------------------

// A pasted or imported link of the menu tracks or the parental levels.
void OVideoSpace::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  // A null object goes to the base before the tests below, which call IsInstanceOf on it.
  if (!object) return OAction::LinkObject(object, id, value);
  if (id == kOVideoSpaceMenuTrackListId && object->IsInstanceOf(kOTrackClassIdOfLists)) {
    AddMenuTrack(object, false);
    MakeDirty(id);
  } else if (id == kOVideoSpaceParentalListId && object->IsInstanceOf(kOParentalLevelClassId)) {
    // The result is ignored, so the member is marked dirty even when the level was already listed.
    SetParentalLevel(dynamic_cast<OParentalLevel*>(object));
    MakeDirty(id);
  } else {
    OAction::LinkObject(object, id, value);
  }
}

bool OVideoSpace::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OAction::GetPropertyValue(entry, id, value);
}
bool OVideoSpace::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OAction::SetPropertyValue(entry, id, value);
}

bool OVideoSpace::CanModify(CPropertyEntry* entry, uint32_t id) { return OAction::CanModify(entry, id); }

// The lists travel in scripts and copies but are never shown.
bool OVideoSpace::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kOVideoSpaceLanguageListId || id == kOVideoSpaceMenuTrackListId ||
      id == kOVideoSpaceParentalListId)
    return false;
  return OAction::CanShow(entry, id);
}

void OVideoSpace::AddPropertyEntry(CPropertyEntry* group) {
  OAction::AddPropertyEntry(group);
  if (!group) return;
  // The kinds follow the list classes: "list" for the ordered list, "rlst" for the two reference
  // lists. The ids are the ones LinkObject and CanShow test.
  group->AddEntry(GetLanguageList(), kOVideoSpaceLanguageListId, PropertyKind("list"), false);
  group->AddEntry(GetMenuTrackList(), kOVideoSpaceMenuTrackListId, PropertyKind("rlst"), false);
  group->AddEntry(GetParentalList(), kOVideoSpaceParentalListId, PropertyKind("rlst"), false);
}

void OVideoSpace::AddEnum(CPropertyEntry* entry) { OAction::AddEnum(entry); }
