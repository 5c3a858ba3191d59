// OSubPic (100): a sub-picture asset: its picture (an image file or
// rendered text), the screen it is shown on, the rule that turns the
// picture's colours into pixel codes, and its display-control commands
// (an owned DCS stream).
#pragma once

#include "OImage.h"

#include "ooDataModelFaces.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CExportFilePathList;
class CQimColor;
class OConversionRule;
class ODcsStream;
class OSubPicDcs;
class OSubPicDcsDisplayStart;
class MRect;
class ODisplayArea;
class OPixelArea;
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
// Image Type 1: the picture is rendered text; Image Size Type 1 makes
// it the text rectangle's size, 2 the screen's.
inline constexpr int32_t kOSubPicImageTypeText = 1;
inline constexpr int32_t kOSubPicImageSizeTypeTextArea = 1;
inline constexpr int32_t kOSubPicImageSizeTypeFullScreen = 2;
// Sent through the sub-picture's notifier (values 0 and 0) while it is
// encoded: the encoding begins (listeners let go of its unit), the
// encoder made the unit (Is Encoded set), or the script or the encoder
// failed.
inline constexpr int32_t kSubPicEncodeBegin = 0x52C0271A;
inline constexpr int32_t kSubPicEncodeEnd = 0x52C0271B;
inline constexpr int32_t kSubPicEncodeFailed = 0x52C0271D;
// A row of the property list, never stored here: the display start's
// forced-start flag (the command's own member id).
inline constexpr uint32_t kOSubPicForcedStartId = 0x52C027D8;

// RTF text as Windows-1252 bytes; characters beyond the code page become
// RTF Unicode escapes (a backslash, "u", the signed number and "?").
std::string OSubPicRtfBytes(std::u16string_view text);

class OSubPic : public OImage, public OScreenSizeFace {
  DM_PERSISTENT_CLASS(OSubPic);
  DM_PROPERTY_INTERFACE();

 public:
  // The factory's asset is NTSC; Create (resolution) makes one of the
  // given resolution, held for the calling thread, with its defaults.
  explicit OSubPic(resolution_t resolution = kResolutionNTSC);
  static OSubPic* Create(resolution_t resolution);
  using OImage::Create;

  // Size Type 0 for NTSC, 4 for PAL, the screen of the resolution, one
  // frame long, the text on the bottom 80 lines.
  void InitNew() override;

  int32_t GetSizeType() const { return mSizeType; }
  int32_t GetType() const { return mType; }
  int32_t GetImageType() const { return mImageType; }
  bool GetRender() const { return mRender != 0; }
  int32_t GetImageSizeType() const { return mImageSizeType; }
  bool IsRenderPending() const { return mRender != 0; }
  OSize* GetScreenSize() override;
  OConversionRule* GetConversionRule();
  ooBlob* GetText();
  ooBlob* GetTextBlob() { return GetText(); }
  ORect* GetTextRect();

  // The setters: through the validator and hook where there is one; true
  // when the stored value changed (notified, marked dirty).
  bool SetSizeType(int32_t code);
  bool SetType(int32_t value);
  bool SetImageType(int32_t value);
  bool SetRender(bool render);
  // A change renders the text at once (ImageSizeTypeChanged).
  bool SetImageSizeType(int32_t value);
  // The screen of the Size Type (720 x 480 or 720 x 576) whatever is asked;
  // every command hears of it and Is Encoded is cleared.
  bool SetScreenSize(int16_t width, int16_t height);
  bool SetScreenSize(OSize& size);
  // The display start's flag (the display start made when missing).
  bool IsForcedStart();
  bool SetForcedStart(bool forced);
  // The encoded unit and the rendered text picture: the asset's Name in
  // the project's encoded-data folder ("temp_" stands for a project not
  // in a database), never outside it.
  MString GetTextImagePath();
  // The Text blob: 8-bit RTF up to its zero byte. The length counts the
  // terminating zero; the same bytes again answer false and leave Render
  // as it is, new ones set Render.
  bool SetText(const char* bytes, uint32_t length);
  bool SetText(const std::string& bytes);
  std::string GetTextBytes();
  // Where the text lies on the screen; with notify, TextRectChanged runs
  // and listeners hear of it. True when the rectangle changed.
  bool SetTextRect(const MRect& rect, bool notify);
  bool SetTextRect(ORect& rect, bool notify);
  // A text sub-picture (Image Type 1) of Image Size Type 1 shows its
  // picture on the text rectangle: the display start's image area takes
  // its place.
  void MatchImageAreaToTextRect();
  // The colour a rendered text picture uses for the pixel code: white
  // (background, 0 and any other), black (1), red (2), blue (3).
  static CQimColor GetTextPixelColor(int32_t code);
  // The conversion of that pixel code: "=" on every channel, the code's
  // colour.
  void SetTextConversion(int32_t code);
  // Renders the text of a text sub-picture into its ".bmp" picture in the
  // encoded-data folder when it is out of date or missing, then File
  // names it, Render is false, the rule maps its four colours and Is
  // Encoded is cleared. False for an image sub-picture, when the picture
  // could not be made or saved (reported; Render stays set, so the next
  // call tries again) and for an asset outside a project. From a worker
  // it runs on the engine thread (posted and waited for): the caller must
  // not hold the global lock.
  bool RenderTextToFile();
  // File, or the stock picture of the resolution for a place holder
  // whose File is missing.
  MString GetMediaFilePath();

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
  // NTSC keeps codes 0 to 3, PAL 4 to 7; others become 0 or 4.
  virtual int32_t ValidateSizeType(int32_t code);
  virtual void SizeTypeChanged();
  virtual int32_t ValidateImageType(int32_t value) { return value; }
  virtual void ImageTypeChanged() {}
  // Render set; the rectangle's hook first places the image area on it.
  virtual void TextChanged();
  virtual void TextRectChanged();
  // Renders at once, then Render is set again.
  virtual void ImageSizeTypeChanged();
  // The margins a new sub-picture is placed by (DVDLimits.h).
  static void GetOuterMarginRect(MRect& out, const MRect& area);
  static void GetInnerMarginRect(MRect& out, const MRect& area);
  static void GetScreenInnerMarginRect(MRect& out, bool pal);
  static void GetMarginRects(MRect& outer, MRect& inner, const MRect& area);

  // The other's colour conversions, stored with this asset's rule.
  void CopyConversionRule(OSubPic& other);

  // The command list, ordered by start time. The display stop (when there
  // is one) ends the asset at its start; otherwise the latest command's
  // last frame does.
  OSubPicDcs* GetDisplayStop();
  bool HasDisplayStop() { return GetDisplayStop() != nullptr; }
  // A command after the first that is not a display stop.
  bool HasEffects();
  // The last command starting before, the first starting after the time.
  OSubPicDcs* FindCommandBefore(const CTimecode& time);
  OSubPicDcs* FindCommandAfter(const CTimecode& time);
  // The display start's area, or that of the last scroll or wipe
  // starting before the time.
  ODisplayArea* GetDisplayAreaAt(const CTimecode& time);
  OPixelArea* GetPixelAreaAt(const CTimecode& time);
  // The length from the commands; the first sub-picture play takes it.
  void UpdateDurationFromCommands();
  // A later time without display stop, else the asset's end.
  CTimecode ClampEndTime(const CTimecode& time);
  // Lengthens (never shortens) an asset without display stop.
  bool ExtendEndTime(const CTimecode& time);
  // The Data End Time edit: 00:00:00:00 removes the display stop, any
  // other time moves it or adds one; false when nothing was done.
  bool SetDisplayStopTime(const CTimecode& time);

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
  // The screen of the Size Type; the picture's size is OImage's.
  int16_t GetWidth() override;
  int16_t GetHeight() override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 protected:
  virtual void ScreenSizeChanged();

 private:
  // Every command of the stream in stream order.
  void ForEachCommand(const std::function<void(OSubPicDcs*)>& visit);
  // Folder, Name and extension; empty when the folder cannot be made.
  MString GeneratedPath(const char16_t* extension, MString* folder);
  void DeleteGenerated(const MString& path, const MString& folder);
  // The display start's area (of the member function) or that of the
  // last scroll or wipe starting before the time.
  template <class Area>
  Area* AreaAt(const CTimecode& time, Area* (OSubPicDcs::*area)());
  // Every dependent is told the Data End Time changed.
  void TellEndTimeChanged();
  // The screen takes the size; every command hears of it.
  bool StoreScreenSize(int16_t width, int16_t height);
  // RenderTextToFile on the engine thread.
  bool RenderTextNow();
  // Saves the text picture; false (reported) when it cannot be saved.
  bool SaveTextPicture(CImage& picture, const MString& path);
  // The subtitle style of the database's data-editor defaults.
  void TakeSubtitleStyle(CZuzDatabaseBase* database);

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
