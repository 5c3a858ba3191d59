// Colour palettes: the sixteen owned colours, their defaults and the
// palettes of a project's disc root.
#include "OColorPalette.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooKey.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

#include <memory>

namespace {

// Keeps a palette of sixteen owned colour objects, and finds or creates palettes through the
// database's disc root. Slot i has the same meaning throughout: the i-th row here, the i-th
// element of mColors, and the member id kOColorPaletteColorId + i used for storage, notifications
// and property entries. Access to a slot's colour goes through GetColor, which can answer null, so
// callers check it. Register must build the member table before GetMetaClass can return it. The
// static functions answer null or do nothing when the database has no disc root.
const int16_t kDefaultColors[kOColorPaletteSize][3] = {
    {0, 0, 255},   {255, 0, 0},   {0, 0, 0},       {255, 255, 255}, {0, 255, 0}, {255, 0, 255},
    {255, 255, 0}, {0, 125, 125}, {125, 125, 125}, {225, 225, 225}, {125, 0, 0}, {0, 125, 0},
    {0, 0, 125},   {222, 0, 255}, {222, 125, 0},   {125, 0, 125}};

const char* const kSlotLabels[kOColorPaletteSize] = {
    "Color 0", "Color 1", "Color 2",  "Color 3",  "Color 4",  "Color 5",  "Color 6",  "Color 7",
    "Color 8", "Color 9", "Color 10", "Color 11", "Color 12", "Color 13", "Color 14", "Color 15"};

}  // namespace

ooClassRegistration OColorPalette::sClass(kOColorPaletteClassId, kOElementClassId, "OColorPalette",
                                          "Color Palette", OColorPalette::New);

// Takes a chain of members the caller has already built, joins this class's sixteen to it and
// passes the result on to OElement. Register starts with an empty chain.
CZuzRecordMember* OColorPalette::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = nullptr;
  // Offsets and ids advance together: slot 3 lies three swizzlers past the start of mColors and
  // gets the base id plus 3. Reordering slots or ids would change which stored colour belongs to
  // which slot.
  for (int32_t i = 0; i < kOColorPaletteSize; ++i)
    own = ooAppendMember(
        own, new ooHandleMember(
                 ZUZ_FIELD_OFFSET(OColorPalette, mColors) + i * int32_t(sizeof(TZuzIDSwizzler<ORGBColor>)),
                 kOColorPaletteColorId + uint32_t(i), kSlotLabels[i], kORGBColorClassId));
  return sClass.Finish(OElement::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OColorPalette::Register() { sClass.table = InitMetaClass(nullptr, kOColorPaletteClassId); }

void OColorPalette::Withdraw() { sClass.Withdraw(); }

void OColorPalette::New(CZuzSwizzlerBase& result) { result.AssignObject(new OColorPalette()); }

uint32_t OColorPalette::GetClassID() const { return kOColorPaletteClassId; }

CZuzRecordMember* OColorPalette::GetMetaClass() const { return sClass.table; }

bool OColorPalette::IsInstanceOf(int32_t classId) {
  return classId == kOColorPaletteClassId || OElement::IsInstanceOf(classId);
}

void OColorPalette::InitNew() {
  OElement::InitNew();
  for (int32_t i = 0; i < kOColorPaletteSize; ++i) {
    ORGBColor* color = GetColor(i);
    if (!color) continue;
    color->SetRed(kDefaultColors[i][0]);
    color->SetGreen(kDefaultColors[i][1]);
    color->SetBlue(kDefaultColors[i][2]);
  }
}

void OColorPalette::DeleteContents() {
  OElement::DeleteContents();
  for (int32_t i = 0; i < kOColorPaletteSize; ++i) {
    // The colour's own contents go first, while the slot still leads to it; the slot is let go
    // afterwards, under the global lock.
    if (ORGBColor* color = GetColor(i)) color->DeleteContents();
    StGlobalLock lock;
    mColors[i].Unswizzle();
  }
}

// Palette names are returned unchanged, so duplicates are not altered here or in UniqueNameIn.
MString OColorPalette::MakeUniqueName(std::u16string_view name) { return MString(name); }

MString OColorPalette::UniqueNameIn(std::u16string_view name, CZuzDatabaseBase*) { return MString(name); }

ORGBColor* OColorPalette::GetColor(int32_t index) {
  if (index < 0 || index >= kOColorPaletteSize) return nullptr;
  // An object of another type in the slot gives null through the cast.
  return dynamic_cast<ORGBColor*>(ooReachOwned(this, mColors[index], kORGBColorClassId));
}

// Copies the values into the palette's own colour instead of replacing the object, so the source
// stays with its caller and pointers to the slot's colour remain good.
bool OColorPalette::SetColor(int32_t index, const ORGBColor* color) {
  if (index < 0 || index >= kOColorPaletteSize || !color) return false;
  ORGBColor* own = GetColor(index);
  if (!own) return false;
  // Setting a slot to its own colour skips the copy but still notifies, which lets a caller
  // announce a colour it has edited in place.
  if (own != color) {
    own->CopyAttributes(const_cast<ORGBColor*>(color));
    own->CopyRGB(*color);
  }
  Notify(int32_t(kOColorPaletteColorId + uint32_t(index)), 0, 0);
  return true;
}

void OColorPalette::CopyColors(OColorPalette& other) {
  // A colour missing in the other palette arrives as null, which SetColor refuses, so that slot
  // keeps its present value. Each slot that is set sends its own notification.
  for (int32_t i = 0; i < kOColorPaletteSize; ++i) SetColor(i, other.GetColor(i));
}

bool OColorPalette::IsSameAs(OColorPalette& other) {
  for (int32_t i = 0; i < kOColorPaletteSize; ++i) {
    ORGBColor* mine = GetColor(i);
    ORGBColor* theirs = other.GetColor(i);
    // A missing colour on either side makes the palettes differ, even when both lack the same
    // slot.
    if (!mine || !theirs || !mine->Equals(*theirs)) return false;
  }
  return true;
}

// Wants an exact match and answers the lowest such slot. With the default colours, 125, 125, 125
// gives 8, while 1, 2, 3 gives 0, the same answer as a match in slot 0.
int16_t OColorPalette::FindColorIndex(int16_t red, int16_t green, int16_t blue) {
  for (int32_t i = 0; i < kOColorPaletteSize; ++i) {
    const ORGBColor* color = GetColor(i);
    if (color && color->GetRed() == red && color->GetGreen() == green && color->GetBlue() == blue)
      return int16_t(i);
  }
  return 0;
}

OColorPalette* OColorPalette::GetDefaultPalette(CZuzDatabaseBase* database) {
  ODVDFace* root = ODVDFace::GetDVD(database);
  if (!root) return nullptr;
  ooStringKey key(kOElementNameId, u"DefaultPalette");
  std::unique_ptr<ooIterator> walk(root->NewColorPaletteIterator(&key, true, -1));
  // The palette is passed to Hold while the iterator still exists, since the iterator is deleted
  // on return.
  if (auto* found = dynamic_cast<OColorPalette*>(ooIterator::SafeCurrent(walk.get())))
    return static_cast<OColorPalette*>(ooObjectHolder::Hold(found));
  return root->CreateColorPalette(u"DefaultPalette");
}

OColorPalette* OColorPalette::Create(CZuzDatabaseBase* database, std::u16string_view name) {
  ODVDFace* root = ODVDFace::GetDVD(database);
  return root ? root->CreateColorPalette(name) : nullptr;
}

void OColorPalette::Delete(CZuzDatabaseBase* database, OColorPalette* palette) {
  if (ODVDFace* root = ODVDFace::GetDVD(database)) root->DeleteColorPalette(palette);
}

// The caller owns the iterator and must delete it, as GetDefaultPalette does with the one it gets
// from the root.
ooIterator* OColorPalette::NewIterator(CZuzDatabaseBase* database, ooKey* key, bool forward, int32_t start) {
  ODVDFace* root = ODVDFace::GetDVD(database);
  return root ? root->NewColorPaletteIterator(key, forward, start) : nullptr;
}

void OColorPalette::AddPropertyEntry(CPropertyEntry* group) {
  OElement::AddPropertyEntry(group);
  if (!group) return;
  for (int32_t i = 0; i < kOColorPaletteSize; ++i)
    if (ORGBColor* color = GetColor(i))
      group->AddEntry(color, kOColorPaletteColorId + uint32_t(i), PropertyKind("obj "), false);
}
