// OJacketInfo (204): whether the disc gets jacket pictures, and the
// source picture of each of the six sizes (NTSC large, medium, small, PAL
// large, medium, small).
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOJacketInfoClassId = 204;
inline constexpr int32_t kOJacketInfoSizeCount = 6;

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

  // ---- the pictures and their checks ---------------------------------------------
  bool EncodeJacketPicture(std::u16string_view picture, int32_t size);
  MString GetEncodedJacketPath(std::u16string_view picture, int32_t size);
  bool CheckJacketFile(std::u16string_view path);
  bool CheckJacketFiles(message_action_t target);
  void CollectFiles(CExportFilePathList* list) override;
  bool CheckChildren(message_action_t target) override;

  // ---- hooks a subclass may replace: here every value is accepted unchanged --
  virtual int32_t ValidateJacketInformationExists(int32_t number) { return number; }
  virtual void OnJacketInformationExistsChanged() {}
  virtual MString ValidateNTSCLargeFile(std::u16string_view path) { return MString(path); }
  virtual void OnNTSCLargeFileChanged() {}
  virtual MString ValidateNTSCMediumFile(std::u16string_view path) { return MString(path); }
  virtual void OnNTSCMediumFileChanged() {}
  virtual MString ValidateNTSCSmallFile(std::u16string_view path) { return MString(path); }
  virtual void OnNTSCSmallFileChanged() {}
  virtual MString ValidatePALLargeFile(std::u16string_view path) { return MString(path); }
  virtual void OnPALLargeFileChanged() {}
  virtual MString ValidatePALMediumFile(std::u16string_view path) { return MString(path); }
  virtual void OnPALMediumFileChanged() {}
  virtual MString ValidatePALSmallFile(std::u16string_view path) { return MString(path); }
  virtual void OnPALSmallFileChanged() {}

 private:
  int32_t mExists = 0;
  char16_t mFiles[kOJacketInfoSizeCount][256] = {};
};
