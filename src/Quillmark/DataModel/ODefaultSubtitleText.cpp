// The subtitle text style: member table, the font name and the owned
// colour and contrast.
#include "ODefaultSubtitleText.h"

#include "dmAudioKinds.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmReach.h"
#include "dmText.h"

#include "ORGBColor.h"

#include "PropertyEntry.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Keeps the style for subtitle text: eight plain values stored in the object and two owned parts,
// colour and contrast, reached through handles. InitNew writes the starting style straight into
// the fields, while later changes go through the setters, which store, notify and mark dirty.
// CopyFrom and SetPropertyValue both end in those setters, so they behave like a change made by
// hand. The table kStyleRows decides which values get a row and may be shown and modified, and
// AddEnum supplies the choices for the three enumerated ones.
ooClassRegistration ODefaultSubtitleText::sClass(kODefaultSubtitleTextClassId, kooObjClassId,
                                                 "ODefaultSubtitleText", "Default Subtitle Text",
                                                 ODefaultSubtitleText::New);

DM_DEFINE_PERSISTENT(ODefaultSubtitleText, ooObj, kODefaultSubtitleTextClassId)

// Member numbers 21608 and 21609 are not used.
CZuzRecordMember* ODefaultSubtitleText::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // Each data type has to match the width of its field: char for the int8_t flags, short for the
  // int16_t size, long for the int32_t choices.
  dmMemberChain own;
  own.Value(kZuzStringDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mFontName),
            kODefaultSubtitleTextNameId, "Name")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mBold), kODefaultSubtitleTextBoldId,
             "Bold")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mItalic), kODefaultSubtitleTextItalicId,
             "Italic")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mUnderline),
             kODefaultSubtitleTextUnderlineId, "Underline")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mFontSize),
             kODefaultSubtitleTextFontSizeId, "Font Size")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mAnchor), kODefaultSubtitleTextAnchorId,
             "Anchor")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mAlignment),
             kODefaultSubtitleTextAlignmentId, "Alignment")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mImageType),
             kODefaultSubtitleTextImageTypeId, "Image Type")
      .Handle(ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mTextColor), kODefaultSubtitleTextColorId,
              "Default Text Color", kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mTextContrast), kODefaultSubtitleTextContrastId,
              "Default Text Contrast", kOContrastClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

void ODefaultSubtitleText::InitNew() {
  // The base goes first, then the fields are written without the setters, so no listener hears of
  // the defaults.
  ooObj::InitNew();
  dmStoreString(mFontName, u"Times New Roman (Western)");
  mBold = 1;
  mItalic = 0;
  mUnderline = 0;
  mFontSize = 24;
  // The numbers are those of the lists in AddEnum: anchor 3 is Bottom, alignment 3 is Center and
  // image type 2 is Full Screen.
  mAnchor = 3;
  mAlignment = 3;
  mImageType = 2;
  // The getter makes the part when it is missing, and the part then sets its own defaults. The
  // null test covers a part that could not be reached.
  if (ooObj* color = GetTextColor()) color->InitNew();
  if (ooObj* contrast = GetTextContrast()) contrast->InitNew();
}

void ODefaultSubtitleText::DeleteContents() {
  ooObj::DeleteContents();
  // The handle is passed, not the getter's result, so a missing part is not made only to be let
  // go.
  dmLetPartGo(this, mTextColor, kOColorClassId);
  dmLetPartGo(this, mTextContrast, kOContrastClassId);
}

MString ODefaultSubtitleText::GetFontName() const { return dmReadString(mFontName); }

bool ODefaultSubtitleText::SetFontName(std::u16string_view name) {
  // Unlike SetName, this path marks the name dirty without a notification, so listeners are not
  // told of the new font.
  if (!dmStoreString(mFontName, name)) return false;
  MakeDirty(kODefaultSubtitleTextNameId);
  return true;
}

ooObj* ODefaultSubtitleText::GetTextColor() { return dmReachOwned(this, mTextColor, kOColorClassId); }

ooObj* ODefaultSubtitleText::GetTextContrast() {
  return dmReachOwned(this, mTextContrast, kOContrastClassId);
}

bool ODefaultSubtitleText::SetName(std::u16string_view name, bool) {
  // An unchanged name stops here with false: nothing is notified and nothing is marked dirty.
  if (!dmStoreString(mFontName, name)) return false;
  // The name is stored before the notification, so a listener that reads it back gets the new one.
  Notify(int32_t(kODefaultSubtitleTextNameId), 0, 0);
  MakeDirty(kODefaultSubtitleTextNameId);
  return true;
}

bool ODefaultSubtitleText::SetBold(int8_t value, bool) {
  return dmSetNumber(this, mBold, value, kODefaultSubtitleTextBoldId);
}
bool ODefaultSubtitleText::SetItalic(int8_t value, bool) {
  return dmSetNumber(this, mItalic, value, kODefaultSubtitleTextItalicId);
}
bool ODefaultSubtitleText::SetUnderline(int8_t value, bool) {
  return dmSetNumber(this, mUnderline, value, kODefaultSubtitleTextUnderlineId);
}
bool ODefaultSubtitleText::SetFontSize(uint16_t value, bool) {
  // The field is signed but the interface is unsigned. The casts here and in GetFontSize cancel
  // out: 40000 is stored as -25536 and reads back as 40000.
  return dmSetNumber(this, mFontSize, int16_t(value), kODefaultSubtitleTextFontSizeId);
}
bool ODefaultSubtitleText::SetAnchor(int32_t value, bool) {
  return dmSetNumber(this, mAnchor, value, kODefaultSubtitleTextAnchorId);
}
bool ODefaultSubtitleText::SetAlignment(int32_t value, bool) {
  return dmSetNumber(this, mAlignment, value, kODefaultSubtitleTextAlignmentId);
}
bool ODefaultSubtitleText::SetImageType(int32_t value, bool) {
  return dmSetNumber(this, mImageType, value, kODefaultSubtitleTextImageTypeId);
}

void ODefaultSubtitleText::CopyFrom(ODefaultSubtitleText* other) {
  // A null source or the object itself leaves everything as it is.
  if (!other || other == this) return;
  // The virtual setters are used instead of plain assignments, so listeners hear of each value
  // that differs and an overriding setter takes part.
  SetName(other->GetFontName().view(), false);
  SetBold(other->mBold, false);
  SetItalic(other->mItalic, false);
  SetUnderline(other->mUnderline, false);
  SetFontSize(uint16_t(other->mFontSize), false);
  SetAlignment(other->mAlignment, false);
  SetAnchor(other->mAnchor, false);
  SetImageType(other->mImageType, false);
  // Only the levels are carried over between the parts. The handles are not assigned, so each
  // style goes on owning its own colour and contrast.
  dmAssignLevels(GetTextColor(), other->GetTextColor());
  dmAssignLevels(GetTextContrast(), other->GetTextContrast());
}

bool ODefaultSubtitleText::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The ID decides what value must point to: an MString for the name, one byte for a flag, two
  // bytes for the size and an int32_t for the three choices. A caller with another type would have
  // its memory overwritten wrongly.
  switch (id) {
    case kODefaultSubtitleTextNameId:
      *static_cast<MString*>(value) = GetFontName();
      return true;
    case kODefaultSubtitleTextBoldId:
      *static_cast<uint8_t*>(value) = uint8_t(mBold);
      return true;
    case kODefaultSubtitleTextItalicId:
      *static_cast<uint8_t*>(value) = uint8_t(mItalic);
      return true;
    case kODefaultSubtitleTextUnderlineId:
      *static_cast<uint8_t*>(value) = uint8_t(mUnderline);
      return true;
    case kODefaultSubtitleTextFontSizeId:
      *static_cast<uint16_t*>(value) = uint16_t(mFontSize);
      return true;
    case kODefaultSubtitleTextAnchorId:
      *static_cast<int32_t*>(value) = mAnchor;
      return true;
    case kODefaultSubtitleTextAlignmentId:
      *static_cast<int32_t*>(value) = mAlignment;
      return true;
    case kODefaultSubtitleTextImageTypeId:
      *static_cast<int32_t*>(value) = mImageType;
      return true;
    default:
      // The colour and contrast IDs also end here, because they are objects and not values of this
      // one.
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

bool ODefaultSubtitleText::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The flag is false only for an entry whose value is moving in; without an entry it is true. The
  // setters of this class ignore it, but they are virtual and an override may read it.
  const bool flag = !(entry && entry->GetMovingIn());
  // The types read here mirror those written by GetPropertyValue, so a value obtained there can be
  // handed back unchanged.
  switch (id) {
    case kODefaultSubtitleTextNameId:
      return SetName(static_cast<const MString*>(value)->view(), flag);
    case kODefaultSubtitleTextBoldId:
      return SetBold(int8_t(*static_cast<const uint8_t*>(value)), flag);
    case kODefaultSubtitleTextItalicId:
      return SetItalic(int8_t(*static_cast<const uint8_t*>(value)), flag);
    case kODefaultSubtitleTextUnderlineId:
      return SetUnderline(int8_t(*static_cast<const uint8_t*>(value)), flag);
    case kODefaultSubtitleTextFontSizeId:
      return SetFontSize(*static_cast<const uint16_t*>(value), flag);
    case kODefaultSubtitleTextAnchorId:
      return SetAnchor(*static_cast<const int32_t*>(value), flag);
    case kODefaultSubtitleTextAlignmentId:
      return SetAlignment(*static_cast<const int32_t*>(value), flag);
    case kODefaultSubtitleTextImageTypeId:
      return SetImageType(*static_cast<const int32_t*>(value), flag);
    default:
      return ooObj::SetPropertyValue(entry, id, value);
  }
}

namespace {

// The eight values, in the order of their rows (Alignment before Anchor).
constexpr struct {
  uint32_t id;
  // A four-character kind that goes to AddEntry with the row. It has to suit the type
  // GetPropertyValue writes for the same ID, such as "usht" for the uint16_t size.
  uint32_t kind;
} kStyleRows[] = {{kODefaultSubtitleTextNameId, PropertyKind("font")},
                  {kODefaultSubtitleTextBoldId, PropertyKind("bool")},
                  {kODefaultSubtitleTextItalicId, PropertyKind("bool")},
                  {kODefaultSubtitleTextUnderlineId, PropertyKind("bool")},
                  {kODefaultSubtitleTextFontSizeId, PropertyKind("usht")},
                  {kODefaultSubtitleTextAlignmentId, PropertyKind("enum")},
                  {kODefaultSubtitleTextAnchorId, PropertyKind("enum")},
                  {kODefaultSubtitleTextImageTypeId, PropertyKind("enum")}};

bool IsStyleValue(uint32_t id) {
  // The same table feeds AddPropertyEntry, so a value added to it gets its row and becomes
  // showable and modifiable at once. It still needs its own cases in GetPropertyValue and
  // SetPropertyValue.
  for (const auto& row : kStyleRows)
    if (row.id == id) return true;
  return false;
}

}  // namespace

bool ODefaultSubtitleText::CanModify(CPropertyEntry* entry, uint32_t id) {
  // Colour and contrast are named separately because they are not in the style table.
  if (IsStyleValue(id) || id == kODefaultSubtitleTextColorId || id == kODefaultSubtitleTextContrastId)
    return true;
  return ooObj::CanModify(entry, id);
}

bool ODefaultSubtitleText::CanShow(CPropertyEntry* entry, uint32_t id) {
  // For the colour and contrast IDs the base decides whether they are shown, although CanModify
  // accepts them here.
  return IsStyleValue(id) || ooObj::CanShow(entry, id);
}

void ODefaultSubtitleText::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  // The base is called even for a null group; only this class's own rows need one.
  if (!group) return;
  for (const auto& row : kStyleRows) group->AddEntry(this, row.id, row.kind, false);
  // These two rows belong to the part objects, not to this one, so their values are read from and
  // written to the parts.
  group->AddEntry(GetTextColor(), kODefaultSubtitleTextColorId, PropertyKind("colr"), false);
  group->AddEntry(GetTextContrast(), kODefaultSubtitleTextContrastId, PropertyKind("ctst"), false);
}

void ODefaultSubtitleText::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  switch (entry->GetTag()) {
    case kODefaultSubtitleTextAnchorId: {
      // The choices count from 1, so the 0 a field holds before InitNew matches none of them.
      static constexpr dmEnumText kAnchors[] = {{1, u"Top"}, {2, u"Middle"}, {3, u"Bottom"}};
      dmAddEnumTexts(entry, kAnchors);
      return;
    }
    case kODefaultSubtitleTextAlignmentId: {
      // Center is 3 and comes after Right, so the numbers do not follow the order from left to
      // right.
      static constexpr dmEnumText kAlignments[] = {
          {1, u"Left"}, {2, u"Right"}, {3, u"Center"}, {4, u"Justified"}};
      dmAddEnumTexts(entry, kAlignments);
      return;
    }
    case kODefaultSubtitleTextImageTypeId: {
      static constexpr dmEnumText kImageTypes[] = {{1, u"Text Area"}, {2, u"Full Screen"}};
      dmAddEnumTexts(entry, kImageTypes);
      return;
    }
    default:
      ooObj::AddEnum(entry);
  }
}
