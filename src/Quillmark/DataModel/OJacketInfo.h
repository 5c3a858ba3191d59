// OJacketInfo (204): whether the disc gets jacket pictures, and the
// source picture of each of the six sizes (NTSC large, medium, small, PAL
// large, medium, small). A picture set here is tested for a supported
// image type and encoded at once into an MPEG still of its size in the
// project's encoded-jacket folder; the build uses that still and encodes
// again through EncodeJacketPicture when it is missing.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOJacketInfoClassId = 204;
inline constexpr int32_t kOJacketInfoSizeCount = 6;
inline constexpr uint32_t kOJacketInfoExistsId = 0x5AC04FB0;
// The file of size n (1 to 6) is member kOJacketInfoFileId + n - 1.
inline constexpr uint32_t kOJacketInfoFileId = 0xB4C04FB1;
// Sent, never stored: the flag changed, so the rows' editability did.
inline constexpr int32_t kOJacketInfoRowsChangedMessage = 1401;
// The export entry numbers of the six files begin here.
inline constexpr int32_t kOJacketInfoFirstExportEntry = 10;

class OJacketInfo : public ooObj {
  DM_PERSISTENT_CLASS(OJacketInfo);
  DM_PROPERTY_INTERFACE();

 public:
  // The jacket information of the database's project (made when missing).
  static OJacketInfo* GetJacketInfo(CZuzDatabaseBase* database);
  bool GetJacketInfoExists() const { return mExists != 0; }
  // The source picture of size 1 to 6; empty outside.
  MString GetFile(int32_t size) const;
  int32_t GetJacketInformationExists() const { return mExists; }
  MString GetNTSCLargeFile() const { return GetFile(1); }
  MString GetNTSCMediumFile() const { return GetFile(2); }
  MString GetNTSCSmallFile() const { return GetFile(3); }
  MString GetPALLargeFile() const { return GetFile(4); }
  MString GetPALMediumFile() const { return GetFile(5); }
  MString GetPALSmallFile() const { return GetFile(6); }

  // ---- setters: true when a value was stored ----------------------------------
  bool SetJacketInformationExists(int32_t number);
  bool SetNTSCLargeFile(std::u16string_view path, bool validate);
  bool SetNTSCMediumFile(std::u16string_view path, bool validate);
  bool SetNTSCSmallFile(std::u16string_view path, bool validate);
  bool SetPALLargeFile(std::u16string_view path, bool validate);
  bool SetPALMediumFile(std::u16string_view path, bool validate);
  bool SetPALSmallFile(std::u16string_view path, bool validate);
  // The setter of the file of size 1 to 6 (false outside): the member's
  // validate hook when asked, stored when it differs, the change hook when
  // asked, told and marked, then encoded (whatever the encoding answers).
  bool SetFile(int32_t size, std::u16string_view path, bool validate);

  // ---- the pictures and their checks ---------------------------------------------
  // Encodes the picture into the still of the size (1 to 6) at
  // GetEncodedJacketPath; true when the still was written. An empty path or
  // a size outside 1 to 6 encodes nothing and answers false.
  bool EncodeJacketPicture(std::u16string_view picture, int32_t size);
  // "<jacket folder>/<picture name>_<width>x<height>.mps" in the encoded
  // files of the project file (of "temp_" in no database); the folder is
  // made.
  MString GetEncodedJacketPath(std::u16string_view picture, int32_t size);
  // True for an empty path or a supported image; else reported (the type
  // and the path) and false.
  bool CheckJacketFile(std::u16string_view path);
  // With the flag exactly 1, reports each empty file of the project's
  // video standard (the data-editor defaults' Resolution) on the page.
  bool CheckJacketFiles(message_action_t target);
  void CollectFiles(CExportFilePathList* list) override;
  bool CheckChildren(message_action_t target) override;

  // ---- hooks a subclass may replace -------------------------------------------------
  // A validate and a change hook per member, in member order. The number is
  // taken unchanged; a file is taken when CheckJacketFile passes, else the
  // stored one stays. The change hooks do nothing here.
  virtual int32_t ValidateJacketInformationExists(int32_t number) { return number; }
  virtual void OnJacketInformationExistsChanged() {}
  virtual MString ValidateNTSCLargeFile(std::u16string_view path);
  virtual void OnNTSCLargeFileChanged() {}
  virtual MString ValidateNTSCMediumFile(std::u16string_view path);
  virtual void OnNTSCMediumFileChanged() {}
  virtual MString ValidateNTSCSmallFile(std::u16string_view path);
  virtual void OnNTSCSmallFileChanged() {}
  virtual MString ValidatePALLargeFile(std::u16string_view path);
  virtual void OnPALLargeFileChanged() {}
  virtual MString ValidatePALMediumFile(std::u16string_view path);
  virtual void OnPALMediumFileChanged() {}
  virtual MString ValidatePALSmallFile(std::u16string_view path);
  virtual void OnPALSmallFileChanged() {}

 private:
  // What the validate hooks do by default: the path when CheckJacketFile
  // passes, else the stored file of the size.
  MString PathOrStoredFile(int32_t size, std::u16string_view path);

  int32_t mExists = 0;
  char16_t mFiles[kOJacketInfoSizeCount][256] = {};
};
