// The subtitle text style: member table, the font name and the owned
// colour and contrast.
#include "ODefaultSubtitleText.h"

#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmReach.h"
#include "dmText.h"

#include "ORGBColor.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration ODefaultSubtitleText::sClass(kODefaultSubtitleTextClassId, kooObjClassId,
                                                 "ODefaultSubtitleText", "Default Subtitle Text",
                                                 ODefaultSubtitleText::New);

DM_DEFINE_PERSISTENT(ODefaultSubtitleText, ooObj, kODefaultSubtitleTextClassId)
DM_PROPERTY_PLACEHOLDERS(ODefaultSubtitleText, ooObj)

// Member numbers 21608 and 21609 are not used.
CZuzRecordMember* ODefaultSubtitleText::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzStringDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mFontName),
            kODefaultSubtitleTextNameId, "Name")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mBold), 0x52C05461, "Bold")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mItalic), 0x52C05462, "Italic")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mUnderline), 0x52C05463, "Underline")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mFontSize), 0x56C05464, "Font Size")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mAnchor), 0x5AC05465, "Anchor")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mAlignment), 0x5AC05466, "Alignment")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mImageType), 0x5AC05467, "Image Type")
      .Handle(ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mTextColor), 0x20C0546A, "Default Text Color",
              kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODefaultSubtitleText, mTextContrast), 0x20C0546B, "Default Text Contrast",
              kOContrastClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODefaultSubtitleText::ODefaultSubtitleText() { dmStoreString(mFontName, u"Times New Roman (Western)"); }

MString ODefaultSubtitleText::GetFontName() const { return dmReadString(mFontName); }

bool ODefaultSubtitleText::SetFontName(std::u16string_view name) {
  if (!dmStoreString(mFontName, name)) return false;
  MakeDirty(kODefaultSubtitleTextNameId);
  return true;
}

ooObj* ODefaultSubtitleText::GetTextColor() { return dmReachOwned(this, mTextColor, kOColorClassId); }

ooObj* ODefaultSubtitleText::GetTextContrast() {
  return dmReachOwned(this, mTextContrast, kOContrastClassId);
}

bool ODefaultSubtitleText::SetName(std::u16string_view name, bool) {
  if (!dmStoreString(mFontName, name)) return false;
  Notify(int32_t(kODefaultSubtitleTextNameId), 0, 0);
  MakeDirty(kODefaultSubtitleTextNameId);
  return true;
}

bool ODefaultSubtitleText::SetBold(int8_t value, bool) { return dmSetNumber(this, mBold, value, 0x52C05461); }
bool ODefaultSubtitleText::SetItalic(int8_t value, bool) {
  return dmSetNumber(this, mItalic, value, 0x52C05462);
}
bool ODefaultSubtitleText::SetUnderline(int8_t value, bool) {
  return dmSetNumber(this, mUnderline, value, 0x52C05463);
}
bool ODefaultSubtitleText::SetFontSize(uint16_t value, bool) {
  return dmSetNumber(this, mFontSize, int16_t(value), 0x56C05464);
}
bool ODefaultSubtitleText::SetAnchor(int32_t value, bool) {
  return dmSetNumber(this, mAnchor, value, 0x5AC05465);
}
bool ODefaultSubtitleText::SetAlignment(int32_t value, bool) {
  return dmSetNumber(this, mAlignment, value, 0x5AC05466);
}
bool ODefaultSubtitleText::SetImageType(int32_t value, bool) {
  return dmSetNumber(this, mImageType, value, 0x5AC05467);
}

// PENDING: Project VI (the colour and contrast sets copied too).
void ODefaultSubtitleText::CopyFrom(ODefaultSubtitleText*) {}
