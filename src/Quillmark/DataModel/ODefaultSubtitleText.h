// ODefaultSubtitleText (216): the style of subtitle text: the font name
// (a 0x94C0 string: UTF-16 in 255 bytes, at most 126 characters), bold,
// italic, underline, size, anchor, alignment, image type, and the owned
// colour and contrast of the text's sub-picture colours.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <string_view>

inline constexpr int32_t kODefaultSubtitleTextClassId = 216;
inline constexpr uint32_t kODefaultSubtitleTextNameId = 0x94C05460;
inline constexpr uint32_t kODefaultSubtitleTextBoldId = 0x52C05461;
inline constexpr uint32_t kODefaultSubtitleTextItalicId = 0x52C05462;
inline constexpr uint32_t kODefaultSubtitleTextUnderlineId = 0x52C05463;
inline constexpr uint32_t kODefaultSubtitleTextFontSizeId = 0x56C05464;
inline constexpr uint32_t kODefaultSubtitleTextAnchorId = 0x5AC05465;
inline constexpr uint32_t kODefaultSubtitleTextAlignmentId = 0x5AC05466;
inline constexpr uint32_t kODefaultSubtitleTextImageTypeId = 0x5AC05467;
inline constexpr uint32_t kODefaultSubtitleTextColorId = 0x20C0546A;
inline constexpr uint32_t kODefaultSubtitleTextContrastId = 0x20C0546B;

class ODefaultSubtitleText : public ooObj {
  DM_PERSISTENT_CLASS(ODefaultSubtitleText);
  DM_PROPERTY_INTERFACE();

 public:
  // The font name "Times New Roman (Western)" and the table's defaults,
  // stored without notification; the fresh colour and contrast sets take
  // theirs.
  void InitNew() override;
  // The colour and contrast sets' contents; they are let go, their IDs
  // kept.
  void DeleteContents() override;

  MString GetFontName() const;
  // Stores the first 126 characters; true when it changed.
  bool SetFontName(std::u16string_view name);
  bool GetBold() const { return mBold != 0; }
  bool GetItalic() const { return mItalic != 0; }
  bool GetUnderline() const { return mUnderline != 0; }
  uint16_t GetFontSize() const { return uint16_t(mFontSize); }
  int32_t GetAnchor() const { return mAnchor; }
  int32_t GetAlignment() const { return mAlignment; }
  int32_t GetImageType() const { return mImageType; }
  ooObj* GetTextColor();
  ooObj* GetTextContrast();
  MString GetName() const { return GetFontName(); }
  ooObj* GetDefaultTextColor() { return GetTextColor(); }
  ooObj* GetDefaultTextContrast() { return GetTextContrast(); }

  // Each stores a changed value, notifies its member id and marks it dirty;
  // the flag is not used. The name keeps its first 126 characters, all
  // that the stored member holds with the terminator, so a longer name
  // reads back as it is shown after setting.
  virtual bool SetName(std::u16string_view name, bool flag);
  virtual bool SetBold(int8_t value, bool flag);
  virtual bool SetItalic(int8_t value, bool flag);
  virtual bool SetUnderline(int8_t value, bool flag);
  virtual bool SetFontSize(uint16_t value, bool flag);
  virtual bool SetAlignment(int32_t value, bool flag);
  virtual bool SetAnchor(int32_t value, bool flag);
  virtual bool SetImageType(int32_t value, bool flag);
  // Takes the other's values, notifying only those that differ.
  void CopyFrom(ODefaultSubtitleText* other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;

 private:
  char mFontName[256] = {};
  int8_t mBold = 0;
  int8_t mItalic = 0;
  int8_t mUnderline = 0;
  int16_t mFontSize = 0;
  int32_t mAnchor = 0;
  int32_t mAlignment = 0;
  int32_t mImageType = 0;
  TZuzIDSwizzler<ooObj> mTextColor;
  TZuzIDSwizzler<ooObj> mTextContrast;
};
