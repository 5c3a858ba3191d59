// The effect commands of a sub-picture's DCS stream:
// OSubPicDcsFade (104): the contrast at the start and at the end;
// OSubPicDcsScroll (105): a scroll in or out, with areas and contrast;
// OSubPicDcsWipe (106): a wipe to the left or right over its own pixel
// area, with the colour and contrast the lines start with and change to.
// None of them starts at the very start of its sub-picture (00:00:00:00
// becomes 00:00:00:01, the duration kept); a scroll or wipe added to a
// sub-picture takes the areas in force at its start (OSubPic::AddCommand),
// and a wipe's own lines stay inside its pixel area.
#pragma once

#include "OSubPicDcs.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

inline constexpr int32_t kOSubPicDcsFadeClassId = 104;
inline constexpr int32_t kOSubPicDcsScrollClassId = 105;
inline constexpr int32_t kOSubPicDcsWipeClassId = 106;

inline constexpr uint32_t kOSubPicDcsFadeStartContrastId = 0x20C028A0;
inline constexpr uint32_t kOSubPicDcsFadeStopContrastId = 0x20C028A1;
inline constexpr uint32_t kOSubPicDcsScrollTypeId = 0x5AC02904;
// Sent after a scroll's type changed (the contrast row may show or hide).
inline constexpr int32_t kOSubPicDcsScrollTypeChangedMessage = 1401;
inline constexpr uint32_t kOSubPicDcsWipeTypeId = 0x5AC02968;
// The scroll's types (its Contrast shows only for the ones that scroll in)
// and the wipe's.
inline constexpr int32_t kDcsScrollDownIn = 1;
inline constexpr int32_t kDcsScrollDownOut = 2;
inline constexpr int32_t kDcsScrollUpIn = 3;
inline constexpr int32_t kDcsScrollUpOut = 4;
inline constexpr int32_t kDcsWipeLeft = 1;
inline constexpr int32_t kDcsWipeRight = 2;
inline constexpr uint32_t kOSubPicDcsWipePixelAreaId = 0x20C02972;
inline constexpr uint32_t kOSubPicDcsWipeInitialColorId = 0x20C0297C;
inline constexpr uint32_t kOSubPicDcsWipeInitialContrastId = 0x20C0297D;
inline constexpr uint32_t kOSubPicDcsWipeChangeColorId = 0x20C02986;
inline constexpr uint32_t kOSubPicDcsWipeChangeContrastId = 0x20C02987;

class OSubPicDcsFade : public OSubPicDcsTimed {
  DM_PERSISTENT_CLASS(OSubPicDcsFade);
  DM_PROPERTY_INTERFACE();

 public:
  OSubPicDcsFade() : OSubPicDcsTimed(kDcsTypeFade) {}
  // The start contrast.
  OContrast* GetContrast() override;
  OContrast* GetStartContrast();
  OContrast* GetStopContrast();
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;

 private:
  TZuzIDSwizzler<ooObj> mStartContrast;
  TZuzIDSwizzler<ooObj> mStopContrast;
};

class OSubPicDcsScroll : public OSubPicDcsTimed {
  DM_PERSISTENT_CLASS(OSubPicDcsScroll);
  DM_PROPERTY_INTERFACE();

 public:
  OSubPicDcsScroll() : OSubPicDcsTimed(kDcsTypeScroll) {}
  OContrast* GetContrast() override;
  OImageArea* GetImageArea() override;
  ODisplayArea* GetDisplayArea() override;
  OPixelArea* GetPixelArea() override;
  // Stored unchecked; a change is announced as the type, then as the
  // contrast (shown only while scrolling in), then as a changed type.
  virtual bool SetType(int32_t value);
  virtual int32_t ValidateType(int32_t value) { return value; }
  virtual void TypeChanged() {}
  virtual int32_t GetType() { return mType; }
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;

 private:
  int32_t mType = kDcsScrollDownIn;
  TZuzIDSwizzler<ooObj> mImageArea;
  TZuzIDSwizzler<ooObj> mDisplayArea;
  TZuzIDSwizzler<ooObj> mPixelArea;
  TZuzIDSwizzler<ooObj> mContrast;
};

class OSubPicDcsWipe : public OSubPicDcsTimed {
  DM_PERSISTENT_CLASS(OSubPicDcsWipe);
  DM_PROPERTY_INTERFACE();

 public:
  OSubPicDcsWipe() : OSubPicDcsTimed(kDcsTypeWipe) {}
  OColor* GetColor() override;
  OContrast* GetContrast() override;
  OImageArea* GetImageArea() override;
  ODisplayArea* GetDisplayArea() override;
  OPixelArea* GetPixelArea() override;
  OPixelArea* GetWipePixelArea() override;
  // True when the validated type differs: stored, announced and marked.
  virtual bool SetType(int32_t value);
  virtual int32_t ValidateType(int32_t value) { return value; }
  virtual void TypeChanged() {}
  virtual int32_t GetType() { return mType; }
  virtual OColor* GetInitialColor();
  virtual OContrast* GetInitialContrast();
  virtual OColor* GetChangeColor();
  virtual OContrast* GetChangeContrast();
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override;

 private:
  int32_t mType = kDcsWipeLeft;
  TZuzIDSwizzler<ooObj> mImageArea;
  TZuzIDSwizzler<ooObj> mDisplayArea;
  TZuzIDSwizzler<ooObj> mPixelArea;
  TZuzIDSwizzler<ooObj> mColor;
  TZuzIDSwizzler<ooObj> mContrast;
  TZuzIDSwizzler<ooObj> mWipePixelArea;
  TZuzIDSwizzler<ooObj> mInitialColor;
  TZuzIDSwizzler<ooObj> mInitialContrast;
  TZuzIDSwizzler<ooObj> mChangeColor;
  TZuzIDSwizzler<ooObj> mChangeContrast;
};
