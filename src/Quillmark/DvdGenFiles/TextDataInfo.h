// The TXTDT of one text language unit as the disc stores it: C_ItemText
// items (a structure item without text, or a text item whose 8-bit text
// ends with a TAB) and C_TextDataInfo, which builds them from a CTextLang
// and writes TXTDTI, the IT_TXT search pointers and the texts.
//
// Layout (big-endian): the number of IT_TXT_SRPs (2), reserved (2), per
// item IT_TXT_IDCD (1), reserved (1), IT_TXT_SA (2: 0 without text, else
// the text's offset from the TXTDT's start), then the texts in item order.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"

class CTextApp;
class CTextLang;
class CTextStruct;
class MFile;

class C_ItemText : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  enum { kNotSet = 0, kStructure = 1, kText = 2 };
  ~C_ItemText() override;

  int SetFromTextStruct(const CTextStruct& structure);
  // 0 or the string's negative status.
  int SetFromTextApp(const CTextApp& application);
  // The type; a warning first for one not set.
  int GetItemType() const;
  int GetCode() const { return mCode; }
  const std::string& GetText() const { return mText; }
  // 0 for a structure item, the text's length (TAB included) for a text.
  int GetSize() const;
  // The layout-log line and the text: its length or a negative status.
  int Write(MFile& file);
  C_ItemText* Next() const { return dynamic_cast<C_ItemText*>(GetNext()); }

 private:
  int mType = kNotSet;
  int mStructCode = -1;
  int mCode = -1;
  std::string mText;
};

class C_TextDataInfo : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  ~C_TextDataInfo() override;

  // One structure item per structure of the language, each followed by a
  // text item per application: 0 or the first negative status.
  int UploadFromTextLang(CTextLang& language);
  // TXTDTI and the IT_TXT_SRPs from the items. 0.
  int MakeSearchPointers();
  // 4 + 4 per item + the texts.
  int GetSize() const;
  int GetItemCount() const { return mCount; }
  // base + the offset of the search pointer of the first "Volume" item,
  // 0 when there is none.
  int GetVolumeSrpAddress(int base) const;
  // base + the offset of the search pointer of the n-th "Title" item (n
  // from 1), 0 when there is none.
  int GetTitleSrpAddress(int n, int base) const;
  // The layout-log lines, TXTDTI, the search pointers and the texts: the
  // bytes written or the first negative status.
  int Write(MFile& file);

  C_ItemText* GetFirstItem() const { return mHead; }
  const unsigned char* GetInfo() const { return mInfo; }
  const std::vector<std::array<unsigned char, 4>>& GetSearchPointers() const { return mSrps; }

 private:
  void Append(C_ItemText* item);
  // The offset of the search pointer of the n-th structure item of code
  // (n from 1), 0 when there is none.
  int SrpOffset(int code, int n) const;

  unsigned char mInfo[4] = {};
  std::vector<std::array<unsigned char, 4>> mSrps;
  C_ItemText* mHead = nullptr;
  C_ItemText* mTail = nullptr;
  int mCount = 0;
};
