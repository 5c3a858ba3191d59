// OSubPic (100): a sub-picture asset: its picture (an image file or
// rendered text), the screen it is shown on, the rule that turns the
// picture's colours into pixel codes, and its display-control commands
// (an owned DCS stream).
#pragma once

#include "OImage.h"

#include "ooDataModelFaces.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class CExportFilePathList;
class OConversionRule;
class ODcsStream;
class OSubPicDcs;
class OSubPicDcsDisplayStart;
class MRect;
class ORect;
class OSize;
class ooBlob;
class ooIterator;
class ooKey;

inline constexpr uint32_t kOSubPicDataStreamId = 0x20C02711;
inline constexpr uint32_t kOSubPicScreenSizeId = 0x20C02712;
inline constexpr uint32_t kOSubPicConversionRuleId = 0x20C02714;
inline constexpr uint32_t kOSubPicSizeTypeId = 0x5AC02713;
inline constexpr uint32_t kOSubPicTypeId = 0x5AC02715;
inline constexpr uint32_t kOSubPicImageTypeId = 0x5AC0271C;
inline constexpr uint32_t kOSubPicTextId = 0x20C02724;
inline constexpr uint32_t kOSubPicTextRectId = 0x20C02725;
inline constexpr uint32_t kOSubPicRenderId = 0x52C02728;
inline constexpr uint32_t kOSubPicImageSizeTypeId = 0x5AC0272A;
// A row of the property list, never stored here: the display start's
// forced-start flag (the command's own member id).
inline constexpr uint32_t kOSubPicForcedStartId = 0x52C027D8;

class OSubPic : public OImage, public OScreenSizeFace {
  DM_PERSISTENT_CLASS(OSubPic);
  DM_PROPERTY_INTERFACE();

 public:
  // Size Type 0 for NTSC, 4 for PAL.
  void InitNew() override;

  int32_t GetSizeType() const { return mSizeType; }
  int32_t GetType() const { return mType; }
  int32_t GetImageType() const { return mImageType; }
  bool GetRender() const { return mRender != 0; }
  int32_t GetImageSizeType() const { return mImageSizeType; }
  OSize* GetScreenSize() override;
  OConversionRule* GetConversionRule();
  ooBlob* GetText();
  ORect* GetTextRect();

  // PENDING: Assets VII (the picture and its commands).
  virtual bool SetImageFile(const MString& path, int16_t width, int16_t height);
  virtual MString ValidateImageFile(const MString& path, int16_t width, int16_t height);
  virtual OSubPicDcsDisplayStart* GetDisplayStart();
  // The owned DCS stream.
  virtual ODcsStream* GetDataStream();
  virtual ooIterator* NewCommandIterator(ooKey* key, bool forward, int32_t start);
  virtual bool AddCommand(OSubPicDcs* command, bool adjust);
  virtual void RemoveCommand(OSubPicDcs* command);
  virtual OSubPicDcs* GetLastCommand();
  virtual void Unused() {}
  virtual int32_t ValidateSizeType(int32_t code) { return code; }
  virtual void SizeTypeChanged();
  virtual int32_t ValidateImageType(int32_t value) { return value; }
  virtual void ImageTypeChanged() {}
  // The margins a new sub-picture is placed by (DVDLimits.h).
  static void GetOuterMarginRect(MRect& out, const MRect& area);
  static void GetInnerMarginRect(MRect& out, const MRect& area);
  static void GetScreenInnerMarginRect(MRect& out, bool pal);
  static void GetMarginRects(MRect& outer, MRect& inner, const MRect& area);

  // PENDING: Assets IV (the rule copied from another sub-picture).
  void CopyConversionRule(OSubPic& other);
  // PENDING: Assets IV (the length derived from the commands).
  void UpdateDurationFromCommands();

  // PENDING: Assets VII.
  void ReadObject(CZuzStream& stream) override;
  void BeforeInsert(CZuzDatabaseBase* database) override;
  void DeleteContents() override;
  void DescendantChanged(ooObj* changed, uint32_t id) override;
  bool RemoveChild(ooObj* child) override;
  void DeleteGeneratedFiles() override;
  void CollectFiles(CExportFilePathList* list) override;
  void NameChanged(const char16_t* oldName) override;
  void ResolutionChanged() override;
  void DropTypeChanged() override;
  bool IsSupportedFileType(int32_t fileType) override;
  uint8_t ValidatePlaceHolder(uint8_t flag) override;
  MString ValidateFilePath(const MString& path) override;
  void FileChanged() override;
  MString GetFilePath() override;
  CImage* GetFrameImage(const CTimecode& time) override;
  bool CheckFileExists(message_action_t target) override;
  void WidthChanged() override;
  void HeightChanged() override;
  // PENDING: Assets VII (the screen size of the Size Type).
  int16_t GetWidth() override;
  int16_t GetHeight() override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 private:
  TZuzIDSwizzler<ooObj> mDataStream;
  TZuzIDSwizzler<ooObj> mScreenSize;
  TZuzIDSwizzler<ooObj> mConversionRule;
  int32_t mSizeType = 8;
  int32_t mType = 0;
  int32_t mImageType = 0;
  TZuzIDSwizzler<ooObj> mText;
  TZuzIDSwizzler<ooObj> mTextRect;
  uint8_t mRender = 1;
  int32_t mImageSizeType = 1;
};
