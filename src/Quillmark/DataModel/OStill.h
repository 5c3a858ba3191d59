// Still assets:
// OStill (85): a picture file encoded to an MPEG still of its own;
// OYuvStill (86): the same from a YUV picture file;
// OMpiStill (87): an MPEG still file, encoded already.
#pragma once

#include "OImage.h"

#include <cstdint>

class CExportFilePathList;
class ooObjectCommands;

inline constexpr int32_t kOYuvStillClassId = 86;
inline constexpr int32_t kOMpiStillClassId = 87;

class OStill : public OMpegVideo {
  DM_PERSISTENT_CLASS(OStill);
  DM_PROPERTY_INTERFACE();

 public:
  explicit OStill(uint8_t encoded = 0) : OMpegVideo(encoded) {}

  // PENDING: Assets VI (stills, their encoded files and pictures).
  virtual bool CopyIconTo(OIcon* target, int32_t unused);
  void DeleteGeneratedFiles() override;
  void CollectFiles(CExportFilePathList* list) override;
  void NameChanged(const char16_t* oldName) override;
  void ResolutionChanged() override;
  bool IsSupportedFileType(int32_t fileType) override;
  void PlaceHolderChanged() override;
  void FileChanged() override;
  MString GetFilePath() override;
  CImage* GetFrameImage(const CTimecode& time) override;
  bool CheckFileExists(message_action_t target) override;
  void SizeChanged() override;
  void AspectRatioChanged() override;
  void EncodeTypeChanged() override;
  MString GetMediaFilePath() override;
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
};

class OYuvStill : public OStill {
  DM_PERSISTENT_CLASS(OYuvStill);
  DM_PROPERTY_INTERFACE();

 public:
  // PENDING: Assets VI.
  bool IsSupportedFileType(int32_t fileType) override;
  void FileChanged() override;
  MString GetFilePath() override;
  CImage* GetFrameImage(const CTimecode& time) override;
  bool CopyIconTo(OIcon* target, int32_t unused) override;
  void AddCommands(ooObjectCommands* commands) override;
};

class OMpiStill : public OStill {
  DM_PERSISTENT_CLASS(OMpiStill);
  DM_PROPERTY_INTERFACE();

 public:
  // Is Encoded 1.
  OMpiStill() : OStill(1) {}
  // PENDING: Assets VI.
  void DeleteGeneratedFiles() override;
  bool IsSupportedFileType(int32_t fileType) override;
  void FileChanged() override;
  MString GetFilePath() override;
  CImage* GetFrameImage(const CTimecode& time) override;
  bool SetEncoded(bool encoded) override;
  bool IsEncoded() override { return true; }
  bool RemoveThisSelf() override;
  void AddCommands(ooObjectCommands* commands) override;
};
