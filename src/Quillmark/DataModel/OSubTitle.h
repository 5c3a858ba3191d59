// OSubTitle (107): the asset an imported subtitle list becomes: an image
// asset with the folder of its rendered images, the list's format, the
// display-start command its sub-pictures start with and their colour
// conversion rule.
#pragma once

#include "OImage.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OConversionRule;
class OSubPicDcsDisplayStart;

inline constexpr int32_t kOSubTitleClassId = 107;

inline constexpr uint32_t kOSubTitleDisplayStartId = 0x20C029CD;
inline constexpr uint32_t kOSubTitleConversionRuleId = 0x20C029CC;
inline constexpr uint32_t kOSubTitleDirectoryPathId = 0xB4C029CE;
inline constexpr uint32_t kOSubTitleFormatId = 0x5AC029CF;
// The format before the subtitle import names one: none of the list
// formats (2 "st_format 2", 3 Video Tron, 4 "st_format" version 3).
inline constexpr int32_t kOSubTitleFormatNone = 0;

class OSubTitle : public OImage {
  DM_PERSISTENT_CLASS(OSubTitle);
  DM_PROPERTY_INTERFACE();

 public:
  // The owned parts (made and attached when missing).
  OSubPicDcsDisplayStart* GetDisplayStart();
  OConversionRule* GetConversionRule();

  // Through the validator; false when unchanged, else stored, the hook
  // runs, listeners hear the member and it is marked dirty. A path keeps
  // its first 255 characters.
  virtual bool SetDirectoryPath(const MString& path);
  virtual MString ValidateDirectoryPath(const MString& path);
  virtual void OnDirectoryPathChanged();
  virtual MString GetDirectoryPath();
  virtual bool SetFormat(int32_t format);
  virtual int32_t ValidateFormat(int32_t format);
  virtual void OnFormatChanged();
  virtual int32_t GetFormat();

  // The own command copies the given one and is PAL when the given one is
  // timed at 25 frames a second, else NTSC.
  void SetDisplayStart(OSubPicDcsDisplayStart* command);
  // The own rule takes the given one's four conversions.
  void SetConversionRule(OConversionRule* rule);
  // The base's rule, then the display start takes the asset's resolution.
  void ResolutionChanged() override;
  // The parts empty their contents and are let go; their IDs stay.
  void DeleteContents() override;

 private:
  TZuzIDSwizzler<ooObj> mDisplayStart;
  TZuzIDSwizzler<ooObj> mConversionRule;
  char16_t mDirectoryPath[256] = {};
  int32_t mFormat = kOSubTitleFormatNone;
};
