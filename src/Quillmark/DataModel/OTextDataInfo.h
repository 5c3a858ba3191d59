// OTextDataInfo (205): whether the disc gets text data, and the path of
// the text data file.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOTextDataInfoClassId = 205;

class OTextDataInfo : public ooObj {
  DM_PERSISTENT_CLASS(OTextDataInfo);
  DM_PROPERTY_INTERFACE();

 public:
  // The text data information of the database's project (made when missing).
  static OTextDataInfo* GetTextDataInfo(CZuzDatabaseBase* database);
  // The path a new text data file takes: unchanged.
  virtual MString ValidateTextDataFile(const MString& path);
  // After the file changed: nothing.
  virtual void OnTextDataFileChanged();
  // PENDING: Project II (the file registered with the export).
  void CollectFiles(CExportFilePathList* list) override;
  // PENDING: Project II (the file's checks).
  bool CheckChildren(message_action_t target) override;

  bool GetTextDataExists() const { return mTextDataExists != 0; }
  MString GetTextDataFile() const;
  // True when a value was stored.
  bool SetTextDataExists(int32_t number);
  bool SetTextDataFile(std::u16string_view path);
  bool CheckTextDataFile(message_action_t target);

 private:
  int32_t mTextDataExists = 0;
  char16_t mTextDataFile[256] = {};
};
