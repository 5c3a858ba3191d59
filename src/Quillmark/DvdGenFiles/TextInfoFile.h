// CTextInfoFile: the reader of the text data file ("#DVD_TEXT_INFO" on its
// first line, then keyword lines): the text data identifier and one text
// tree (CTextLang) per "Lang" block, in file order. Lines are read whole,
// however long; lines that are not keyword lines are skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TextElement.h"
#include "TextToken.h"

class CTextInfoFile {
 public:
  static constexpr int kTextIdLimit = 12;

  CTextInfoFile();
  ~CTextInfoFile();

  // 0; -1 (with an error) for a null path.
  int SetInfoFilePath(const char* path);
  // Reads the file of SetInfoFilePath: 0 or a negative status.
  int Read();
  // Reads the file at path: 0 or a negative status (languages read before
  // a failure stay).
  int ReadFrom(const char* path);

  int GetLangCount() const { return static_cast<int>(mLangs.items.size()); }
  CTextLang* GetFirstLang();
  CTextLang* GetNextLang();
  const std::string& GetTextID() const { return mTextId; }

 private:
  int Dispatch(const char* line);

  std::string m_infoFilePath;
  std::string mTextId;
  CTextList<CTextLang> mLangs;
  C_ByteToken mToken;
};
