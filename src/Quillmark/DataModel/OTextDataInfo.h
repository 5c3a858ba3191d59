// OTextDataInfo (205): whether the disc gets text data, and the path of
// the text data file.
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOTextDataInfoClassId = 205;
inline constexpr uint32_t kOTextDataExistsId = 0x5AC05014;
inline constexpr uint32_t kOTextDataFileId = 0xB4C05015;
// The export's entry number of the text data file.
inline constexpr int32_t kOTextDataFileEntry = 16;
// Sent when the flag changed: the object's rows changed.
inline constexpr int32_t kOTextDataRowsChangedMessage = 1401;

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
  // The text data file goes to the export.
  void CollectFiles(CExportFilePathList* list) override;
  // The object's check and the text data file's.
  bool CheckChildren(message_action_t target) override;

  // The flag as stored (a script may store 2: only 1 means text data).
  int32_t GetTextDataExists() const { return mTextDataExists; }
  MString GetTextDataFile() const;
  // The path and its zero copied into the caller's buffer of 256 units.
  char16_t* GetTextDataFile(char16_t* buffer) const;
  // True when a value was stored. A changed flag also tells the file's
  // row (its editability follows the flag) and the rows' listeners (1401).
  bool SetTextDataExists(int32_t number);
  bool SetTextDataFile(std::u16string_view path);
  // With the flag exactly 1 the file must be set and exist; a fault is
  // reported (sender this object) to the target page.
  bool CheckTextDataFile(message_action_t target);

 private:
  int32_t mTextDataExists = 0;
  char16_t mTextDataFile[256] = {};
};
