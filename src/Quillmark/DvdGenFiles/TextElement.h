// The text tree of one language of the text data file: CTextLang (the
// language and its character set) holds CTextStruct items (a volume, a
// title …), each holding CTextApp items (a name, a credit, a comment …),
// all CTextElement. Lines reach the tree through UplaodFromLine with the
// reader's tokenizer.
#pragma once

#include <memory>
#include <string>
#include <vector>

class C_ByteToken;

// An owned list in file order with a cursor for first/next walks.
template <class T>
class CTextList {
 public:
  std::vector<std::unique_ptr<T>> items;
  T* First() {
    mCursor = 0;
    return items.empty() ? nullptr : items[0].get();
  }
  T* Next() { return mCursor + 1 < items.size() ? items[++mCursor].get() : nullptr; }

 private:
  size_t mCursor = 0;
};

class CTextElement {
 public:
  enum { kNone = 0, kLanguage = 2, kStructure = 4, kApplication = 5 };
  virtual ~CTextElement() = default;
  int GetElementKind() const { return mKind; }

 protected:
  int mKind = kNone;
};

class CTextStruct;

class CTextApp : public CTextElement {
 public:
  explicit CTextApp(CTextStruct* parent = nullptr) : mParent(parent) {}
  // Keyword, operator and value: 0, or -1 for a line that does not parse
  // or whose keyword is not an application's.
  int UplaodFromLine(C_ByteToken& token, const char* line);
  int GetCode() const;
  // The value followed by a TAB: 0, or -1 when the string is not literal.
  int GetString(std::string& out) const;
  const std::string& GetKeyword() const { return mKeyword; }
  CTextStruct* GetParent() const { return mParent; }

 private:
  std::string mKeyword;
  int mStringKind = 0;
  std::string mString;
  CTextStruct* mParent;
};

class CTextStruct : public CTextElement {
 public:
  // The structure's name line, or an application line for the current
  // application (appended first): 0 or -1. Other keywords are ignored.
  int UplaodFromLine(C_ByteToken& token, const char* line);
  // The class-4 code of the name, or -1.
  int GetCode() const { return mCode; }
  void SetCodeFromName();
  int AddTextApp();
  CTextApp* GetFirstTextApp();
  CTextApp* GetNextTextApp();
  const std::string& GetKeyword() const { return mKeyword; }
  const std::vector<std::unique_ptr<CTextApp>>& GetApps() const { return mApps.items; }

 private:
  std::string mKeyword;
  int mCode = -1;
  CTextList<CTextApp> mApps;
};

class CTextLang : public CTextElement {
 public:
  // "Lang" and "CHRS" lines set the language; a structure line opens a new
  // structure; every other line goes to the current structure. 0 or -1.
  int UplaodFromLine(C_ByteToken& token, const char* line);
  // The language name's two-letter symbol: 0, or -1 (with an error) when
  // the name has none.
  int GetLangSymbol(std::string& out) const;
  const std::string& GetLangName() const { return mName; }
  // 0x01 ISO646, 0x10 JIS_Roman_Kanji, 0x11 ISO8859, 0x12 ShiftJIS (any
  // case); -1 for another name.
  int GetCharSetCode() const;
  int AddTextStruct();
  CTextStruct* GetFirstTextStruct();
  CTextStruct* GetNextTextStruct();
  const std::vector<std::unique_ptr<CTextStruct>>& GetStructs() const { return mStructs.items; }

 private:
  std::string mName;
  std::string mCharSet;
  CTextList<CTextStruct> mStructs;
};
