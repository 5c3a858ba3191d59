// Copy protection and copy management of a project:
// OEncryptionInfo (206): the CSS folder and request file, the disc key,
// the video manager's key and CMI, the jacket information's key, and one
// title key and one CMI per title set (owned lists, in VTS order);
// OEncryptKey (207): one key text, stored as typed;
// OCmi (208): the copy-management information of a video space (CPM,
// CP_SEC, CGMS, APS).
// Key texts are secrets: they are never written to a message or a trace.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <string_view>

class ooOrderedList;
class OEncryptKey;
class OCmi;

inline constexpr int32_t kOEncryptionInfoClassId = 206;
inline constexpr int32_t kOEncryptKeyClassId = 207;
inline constexpr int32_t kOCmiClassId = 208;

inline constexpr uint32_t kOEncryptionInfoCSSDirectoryId = 0xB4C05078;
inline constexpr uint32_t kOEncryptionInfoCSSRequestFileId = 0xB4C0507C;
inline constexpr uint32_t kOEncryptionInfoDiscKeyId = 0x20C0507D;
inline constexpr uint32_t kOEncryptionInfoVideoManagerKeyId = 0x20C0507E;
inline constexpr uint32_t kOEncryptionInfoJacketInfoKeyId = 0x20C0507F;
inline constexpr uint32_t kOEncryptionInfoTitleKeyId = 0x20C05080;
inline constexpr uint32_t kOEncryptionInfoVideoManagerCMIId = 0x20C05081;
inline constexpr uint32_t kOEncryptionInfoTitleCMIId = 0x20C05082;
inline constexpr uint32_t kOEncryptKeyTextId = 0xB4C050DC;
inline constexpr uint32_t kOCmiCPMId = 0x5AC05140;
inline constexpr uint32_t kOCmiCP_SECId = 0x5AC05141;
inline constexpr uint32_t kOCmiCGMSId = 0x5AC05142;
inline constexpr uint32_t kOCmiAPSId = 0x5AC05143;

class OEncryptionInfo : public ooObj {
  DM_PERSISTENT_CLASS(OEncryptionInfo);
  DM_PROPERTY_INTERFACE();

 public:
  static OEncryptionInfo* GetEncryptionInfo(CZuzDatabaseBase* database);

  // The title-key and title-CMI lists are made (unsorted, of keys and of
  // CMIs).
  void InitNew() override;

  MString GetCSSDirectory() const;
  MString GetCSSRequestFile() const;
  OEncryptKey* GetDiscKey();
  OEncryptKey* GetVideoManagerKey();
  OEncryptKey* GetJacketInfoKey();
  ooOrderedList* GetTitleKeyList();
  OCmi* GetVideoManagerCMI();
  ooOrderedList* GetTitleCMIList();

  // The folder gets one final separator and the request file follows it.
  // A folder that does not fit its 254 characters with that separator is
  // refused. True when the stored text changed.
  bool SetCSSDirectory(std::u16string_view folder);
  bool SetCSSRequestFile(std::u16string_view path);
  // The request file derived from the folder.
  void UpdateCSSRequestFile();
  // The title set's key and CMI (0-based); null outside the lists.
  OEncryptKey* GetTitleKey(uint16_t index);
  OCmi* GetTitleCMI(uint16_t index);
  // A new key appended to the title keys.
  OEncryptKey* AddTitleKey();
  // False only when the key could not be appended.
  bool AppendTitleKey(OEncryptKey* key);
  // Out of the list; the key itself stays as it is.
  void RemoveTitleKey(OEncryptKey* key);
  OCmi* AddTitleCMI();
  bool AppendTitleCMI(OCmi* cmi);
  void RemoveTitleCMI(OCmi* cmi);
  // A title set's key and CMI pair follows the title set: a new pair at
  // the end for a new title set; the pair at a leaving title set's index
  // (when both are there) leaves both lists for the trash, its key emptied
  // first, so no removed key stays in the project file; a pair moves with
  // its title set (0-based indexes).
  void OnVTSAdded(ooObj* titleSet);
  void OnVTSRemoved(ooObj* titleSet);
  void OnVTSMoved(int32_t from, int32_t to);
  // The key files in the CSS folder (empty without a folder; their
  // existence is not checked).
  MString GetEncryptedDiscKeyFilePath();
  MString GetEncryptedTitleKeyFilePath();
  MString GetACFilePath();
  void DeleteContents() override;
  void CollectFiles(CExportFilePathList* list) override;

 private:
  MString KeyFilePath(const char16_t* name) const;

  char16_t mCSSDirectory[256] = {};
  char16_t mCSSRequestFile[256] = {};
  TZuzIDSwizzler<ooObj> mDiscKey;
  TZuzIDSwizzler<ooObj> mVideoManagerKey;
  TZuzIDSwizzler<ooObj> mJacketInfoKey;
  TZuzIDSwizzler<ooObj> mTitleKeys;
  TZuzIDSwizzler<ooObj> mVideoManagerCMI;
  TZuzIDSwizzler<ooObj> mTitleCMIs;
};

class OEncryptKey : public ooObj {
  DM_PERSISTENT_CLASS(OEncryptKey);
  DM_PROPERTY_INTERFACE();

 public:
  // A secret: never written to a message or a trace; the property row
  // shows it masked.
  MString GetEncryptKey() const;
  // Stores the first 254 characters unchanged; true when it changed.
  bool SetEncryptKey(std::u16string_view key);

 private:
  char16_t mKey[256] = {};
};

class OCmi : public ooObj {
  DM_PERSISTENT_CLASS(OCmi);
  DM_PROPERTY_INTERFACE();

 public:
  // The rules of the four values: each validator answers the value to
  // store (unchanged); after CPM becomes 0 the other three are 0, after
  // CGMS changes APS is 0 (stored directly, without notifications).
  virtual int32_t ValidateCPM(int32_t value);
  virtual void OnCPMChanged();
  virtual int32_t ValidateCP_SEC(int32_t value);
  virtual void OnCP_SECChanged();
  virtual int32_t ValidateCGMS(int32_t value);
  virtual void OnCGMSChanged();
  virtual int32_t ValidateAPS(int32_t value);
  virtual void OnAPSChanged();

  int32_t GetCPM() const { return mCPM; }
  int32_t GetCP_SEC() const { return mCP_SEC; }
  int32_t GetCGMS() const { return mCGMS; }
  int32_t GetAPS() const { return mAPS; }
  // True when the stored value changed.
  bool SetCPM(int32_t value);
  bool SetCP_SEC(int32_t value);
  bool SetCGMS(int32_t value);
  bool SetAPS(int32_t value);

 private:
  int32_t mCPM = 0;
  int32_t mCP_SEC = 0;
  int32_t mCGMS = 0;
  int32_t mAPS = 0;
};
