// C_LanguageUnit: one language unit of a menu PGCI unit table (PGCI_UT):
// its 8-byte search pointer record (language code, code extension, menu
// existence flags, the unit's start offset set by the table) and its own
// table of the language's menu program chains.
#pragma once

#include <string>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"
#include "ScenarioView.h"

class C_PgcInfoTab;
class C_VobSet;
class CLayoutVideoAttr;
class MFile;

class C_LanguageUnit : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  // Menu existence flags of a title set's unit (byte 3 of the record);
  // a video manager's unit uses bit 7 for its title menu.
  enum : unsigned char {
    kRootMenu = 0x80,
    kTitleMenu = 0x80,
    kSubpictureMenu = 0x40,
    kAudioMenu = 0x20,
    kAngleMenu = 0x10,
    kPttMenu = 0x08,
  };

  // Fills the unit from one menu language of the video space: names, code,
  // menu existence flags and its chain table. The number of chains, or a
  // negative status (a title-set language needs a root menu).
  int UploadFromDB(VideoSpaceHandle space, LanguageHandle language, C_VobSet* vobSet,
                   CLayoutVideoAttr* tvSystem);
  // Language "en", no menus, an empty chain table.
  C_LanguageUnit();
  ~C_LanguageUnit() override;

  // 8 + 8 per chain + the chains' sizes.
  int GetSize() const;
  unsigned char* GetSearchPointer() { return mSearchPointer; }
  const unsigned char* GetSearchPointer() const { return mSearchPointer; }
  // The layout-log line and the unit's chain table (unpadded): the table
  // writer's result.
  int Write(MFile& file);

  // The two letters of the language code, each one byte.
  void SetLanguageCode(const std::string& code);
  void SetExistence(unsigned char flags) { mSearchPointer[3] = flags; }
  unsigned char GetExistence() const { return mSearchPointer[3]; }
  void SetNames(const std::string& languageName, const std::string& elementName,
                const std::string& spaceName);
  const char* GetLanguageName() const { return mLanguageName.c_str(); }
  const char* GetLanguageElementName() const { return mElementName.c_str(); }
  const char* GetVideoSpaceName() const { return mSpaceName.c_str(); }
  void SetUnitNumber(int number) { mUnitNumber = number; }
  int GetUnitNumber() const { return mUnitNumber; }
  C_PgcInfoTab& GetPgcTable() { return *mPgcTable; }
  const C_PgcInfoTab& GetPgcTable() const { return *mPgcTable; }
  C_LanguageUnit* Next() const { return dynamic_cast<C_LanguageUnit*>(GetNext()); }

 private:
  unsigned char mSearchPointer[8] = {'e', 'n', 0, 0, 0, 0, 0, 0};
  C_PgcInfoTab* mPgcTable;
  std::string mLanguageName;
  std::string mElementName;
  std::string mSpaceName;
  int mUnitNumber = 0;
};
