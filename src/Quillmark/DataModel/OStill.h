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
// Sent through the still's notifier (values 0 and 0) by its encoding
// task: before the encoder runs (listeners let go of the MPEG still) and
// after a run that made it.
inline constexpr int32_t kStillEncodeBegin = 0x52C0213E;
inline constexpr int32_t kStillEncodeEnd = 0x52C0213F;

class OStill : public OMpegVideo {
  DM_PERSISTENT_CLASS(OStill);
  DM_PROPERTY_INTERFACE();

 public:
  explicit OStill(uint8_t encoded = 0) : OMpegVideo(encoded) {}

  // The asset's icon (made when empty) copied into target; false when the
  // icon has no pixels. The second argument is not used.
  virtual bool CopyIconTo(OIcon* target, int32_t unused);
  // The encoded still, "<project cache>/Encoded Files/<name>.mps" (the
  // project "temp_" outside a database), and the folder it must lie in.
  MString GetEncodedStillPath();
  MString GetEncodedStillFolder();

  // The encoded still is unlinked (only when it lies in its folder).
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
  // The encoded still is deleted once the folder has let the asset go.
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;

 protected:
  // A place holder or the File read for the asset's own attributes.
  virtual void ReadStillFile();
  // The File itself, whatever GetFilePath answers.
  MString StillFile() { return ODataFile::GetFilePath(); }
};

class OYuvStill : public OStill {
  DM_PERSISTENT_CLASS(OYuvStill);
  DM_PROPERTY_INTERFACE();

 public:
  bool IsSupportedFileType(int32_t fileType) override;
  MString GetFilePath() override;
  // The YUV picture at the icon's size (60 x 40); the time is not used.
  CImage* GetFrameImage(const CTimecode& time) override;
  // Copies the icon as it is, never making it; always true.
  bool CopyIconTo(OIcon* target, int32_t unused) override;
  void AddCommands(ooObjectCommands* commands) override;

 protected:
  // From the file's length: TV format, dimensions and size code; a file
  // that matches no layout is taken as 352 x 240 NTSC (size 3).
  void ReadStillFile() override;
};

class OMpiStill : public OStill {
  DM_PERSISTENT_CLASS(OMpiStill);
  DM_PROPERTY_INTERFACE();

 public:
  // Is Encoded 1.
  OMpiStill() : OStill(1) {}
  // The file is the asset's own: nothing is deleted.
  void DeleteGeneratedFiles() override {}
  bool IsSupportedFileType(int32_t fileType) override;
  MString GetFilePath() override;
  // The first frame of the File, whatever the time.
  CImage* GetFrameImage(const CTimecode& time) override;
  bool SetEncoded(bool encoded) override;
  bool IsEncoded() override { return true; }
  // Removed as every data item; its file stays.
  bool RemoveThisSelf() override;
  void AddCommands(ooObjectCommands* commands) override;

 protected:
  // The stream's attributes through a reader of its own.
  void ReadStillFile() override;
};
