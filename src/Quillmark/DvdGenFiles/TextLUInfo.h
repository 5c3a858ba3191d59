// C_TextLUInfo: one text language unit (TXTDT_LU) of the text data
// manager: its header, the start addresses of the item-text search
// pointers of the volume and of titles 1 to 99, and its TXTDT.
//
// Layout (big-endian, from the unit's start): reserved (2), end address =
// size - 1 (2), IT_TXT_SRP_SA_VLM (2), IT_TXT_SRP_SA_TT of titles 1-99 (2
// each), then the TXTDT at 204. Addresses count from the unit's start; 0
// is none.
#pragma once

#include <memory>
#include <string>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"

class CTextLang;
class C_TextDataInfo;
class MFile;

class C_TextLUInfo : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  static constexpr int kTitles = 99;
  static constexpr int kHeaderSize = 204;

  C_TextLUInfo();
  ~C_TextLUInfo() override;

  // Name, two-letter code and character set from the language, and the
  // TXTDT from its tree: 0 or a negative status.
  int UploadFromDB(CTextLang& language);
  // 204 + the TXTDT's size.
  int GetSize() const;
  // The end address and the search pointer addresses, then the TXTDT's
  // search pointers: 0 or a negative status.
  int SetAddresses();
  const std::string& GetLangCode() const { return mCode; }
  int GetCharSetCode() const { return mCharSet; }
  const std::string& GetLangName() const { return mName; }
  // The layout-log lines, the header and the TXTDT: the bytes written or
  // the first negative status.
  int Write(MFile& file);

  const unsigned char* GetHeader() const { return mHeader; }
  C_TextDataInfo* GetTextData() const { return mText.get(); }
  C_TextLUInfo* Next() const { return dynamic_cast<C_TextLUInfo*>(GetNext()); }

 private:
  unsigned char mHeader[kHeaderSize] = {};
  std::unique_ptr<C_TextDataInfo> mText;
  std::string mName;
  std::string mCode;
  int mCharSet = -1;
};
