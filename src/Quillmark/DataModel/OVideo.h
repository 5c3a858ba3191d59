// Video assets:
// OVideo (95): an MPEG video file (or a place holder for one), with its
// closed-caption switches and files, bit-rate type, icon time and its
// chapter breaks (an owned list ordered by time);
// OVideoBreak (96): a chapter break, which may also be a scene break.
#pragma once

#include "OImage.h"

#include "OTimecode.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class CExportFilePathList;

inline constexpr int32_t kOVideoClassId = 95;
inline constexpr int32_t kOVideoBreakClassId = 96;

inline constexpr uint32_t kOVideoLine21Switch1Id = 0x52C0251E;
inline constexpr uint32_t kOVideoLine21Switch2Id = 0x52C0251F;
inline constexpr uint32_t kOVideoLine21File1Id = 0xB4C02520;
inline constexpr uint32_t kOVideoLine21File2Id = 0xB4C02521;
inline constexpr uint32_t kOVideoBitrateTypeId = 0x5AC0251C;
inline constexpr uint32_t kOVideoIconTimeId = 0xF0C0251D;
inline constexpr uint32_t kOVideoChapterBreaksId = 0x20C02526;
// Sent, never stored: a chapter break was added; one was removed.
inline constexpr int32_t kOVideoBreakAddedMessage = 0x20C02527;
inline constexpr int32_t kOVideoBreakRemovedMessage = 0x20C02528;
inline constexpr uint32_t kOVideoBreakSceneId = 0x52C02580;
inline constexpr uint32_t kOVideoBreakCommentId = 0xB4C0258A;

class OVideo : public OMpegVideo {
  DM_PERSISTENT_CLASS(OVideo);
  DM_PROPERTY_INTERFACE();

 public:
  // Is Encoded 1; the Chapter Breaks list takes element class 96, a
  // double key on the break's time.
  OVideo() : OMpegVideo(1) {}
  void InitNew() override;

  int32_t GetBitrateType() const { return mBitrateType; }
  CTimecode GetIconTime() const { return mIconTime; }
  ooOrderedList* GetChapterBreakList();

  virtual int32_t ValidateBitrateType(int32_t value) { return value; }
  virtual void BitrateTypeChanged() {}
  // PENDING: Assets VI (icon time, closed captions, the stream's reader).
  virtual CTimecode ValidateIconTime(const CTimecode& time);
  virtual void InvalidateIcon();

  // PENDING: Assets VI.
  void OnRemove() override;
  void CollectFiles(CExportFilePathList* list) override;
  void MakeIcon() override;
  void ResolutionChanged() override;
  bool IsSupportedFileType(int32_t fileType) override;
  uint8_t ValidatePlaceHolder(uint8_t flag) override;
  void PlaceHolderChanged() override;
  MString ValidateFilePath(const MString& path) override;
  void FileChanged() override;
  MString GetFilePath() override;
  CImage* GetFrameImage(const CTimecode& time) override;
  void WriteScript(std::vector<MString>& lines) override;
  bool CheckFileExists(message_action_t target) override;
  bool SetEncoded(bool encoded) override;
  bool IsEncoded() override { return true; }
  void BitRateChanged() override;
  void SizeChanged() override;
  void AverageBitrateChanged() override;
  void MinimumBitrateChanged() override;
  MString GetMediaFilePath() override;

  // ---- Line 21 (closed captions), per field: whether the multiplex carries
  // them and the caption file that supplies them (OVideoLine21.cpp) ----
  uint8_t GetLine21Switch1() const { return mLine21Switch1; }
  uint8_t GetLine21Switch2() const { return mLine21Switch2; }
  MString GetLine21File1() const;
  MString GetLine21File2() const;
  // Each true when the stored value changed. A switch notifies its own id,
  // then its field's file id; a path longer than 255 characters is
  // refused with an error naming it, the old one kept.
  bool SetLine21Switch1(uint8_t value);
  bool SetLine21Switch2(uint8_t value);
  bool SetLine21File1(const MString& path);
  bool SetLine21File2(const MString& path);
  // The validators take every value.
  virtual uint8_t ValidateLine21Switch1(uint8_t value) { return value; }
  virtual uint8_t ValidateLine21Switch2(uint8_t value) { return value; }
  virtual MString ValidateLine21File1(const MString& path) { return path; }
  virtual MString ValidateLine21File2(const MString& path) { return path; }
  // A switch changed: the tracks of the asset's video plays must be
  // multiplexed again. A new file alone changes no multiplex.
  virtual void Line21Switch1Changed();
  virtual void Line21Switch2Changed();
  virtual void Line21File1Changed() {}
  virtual void Line21File2Changed() {}
  // PENDING: Assets VI (whether the stream itself carries Line 21 data in
  // field 1 (true) or field 2, asked of the reader).
  virtual bool GetStreamLine21Switch(int32_t field);

 protected:
  // The Multiplexed flag of every track with a video play of the asset is
  // cleared.
  void MarkPlayTracksNotMultiplexed();
  // ---- end of Line 21 ----

 private:
  uint8_t mLine21Switch1 = 0;
  uint8_t mLine21Switch2 = 0;
  char16_t mLine21File1[256] = {};
  char16_t mLine21File2[256] = {};
  int32_t mBitrateType = 0;
  CTimecode mIconTime;
  TZuzIDSwizzler<ooObj> mChapterBreaks;
};

class OVideoBreak : public OTimecode {
  DM_PERSISTENT_CLASS(OVideoBreak);
  DM_PROPERTY_INTERFACE();

 public:
  // PENDING: Assets VI (validated setters).
  virtual bool SetScene(bool scene);
  virtual bool SetComment(const MString& text);
  virtual uint8_t ValidateScene(uint8_t flag) { return flag; }
  virtual MString ValidateComment(const MString& text) { return text; }
  virtual void SceneChanged() {}
  virtual void CommentChanged() {}
  virtual bool IsScene() { return mScene != 0; }
  virtual MString GetComment();
  OVideo* GetVideo();

  // PENDING: Assets VI (non-drop storage, drop-frame display).
  CTimecode ConvertTime(const CTimecode& time) override;
  bool SetTime(const CTimecode& time) override;
  CTimecode GetTime() override;

 private:
  uint8_t mScene = 1;
  char16_t mComment[256] = {};
};
