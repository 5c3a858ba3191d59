// The text tree of the text data file (see TextElement.h).
#include "TextElement.h"

#include "DvdTables.h"
#include "GenFormat.h"
#include "TextToken.h"

// Parses lines of the text data file into a tree of languages, structures and applications. A line
// enters at CTextLang, which keeps the language name and character set itself and passes other
// lines to its newest structure; that structure takes its own name line or adds an application for
// the line. Each level loads the whole line into the shared tokenizer again and rereads the
// keyword. File order therefore decides ownership: a structure's line must come before its
// applications.
int CTextApp::UplaodFromLine(C_ByteToken& token, const char* line) {
  if (token.SetBuf(line) < 0) return -1;
  std::string keyword;
  if (token.GetKeyword(keyword) < 0) return -1;
  if (!IsTextAppKeyword(keyword)) {
    GenError(GenFormat("keyword<%s> is not Application's (CTextApp::UplaodFromLine()) \n", keyword.c_str()));
    return -1;
  }
  std::string op;
  if (token.GetOperator(op) < 0) return -1;
  std::string value;
  TextTokenGetValue(token, value);
  mKind = kApplication;
  mKeyword = keyword;
  // Another operator still parses, but GetString then returns -1, which stops the upload of the
  // language's text data.
  mStringKind = op == "=" ? 1 : 0;
  // The TAB is part of the stored text, so even an empty value has length 1 and gets a real offset
  // in the search pointers.
  mString = value + '\t';
  return 0;
}

int CTextApp::GetCode() const { return GetTextKeywordCode(mKeyword); }

int CTextApp::GetString(std::string& out) const {
  if (mStringKind != 1) return -1;
  out = mString;
  return 0;
}

int CTextStruct::UplaodFromLine(C_ByteToken& token, const char* line) {
  if (token.SetBuf(line) < 0) return -1;
  std::string keyword;
  if (token.GetKeyword(keyword) < 0) return -1;
  const int keywordClass = GetTextKeywordClass(keyword);
  if (keywordClass == 4) {
    mKind = kStructure;
    mKeyword = keyword;
    SetCodeFromName();
  } else if (keywordClass == 5) {
    // Appended first, so that back() is the application for this line and not the previous one.
    const int added = AddTextApp();
    if (added < 0) return added;
    if (mApps.items.empty()) {
      GenError("pTextApp is NULL \n");
      return -1;
    }
    return mApps.items.back()->UplaodFromLine(token, line);
  }
  return 0;
}

void CTextStruct::SetCodeFromName() {
  if (IsTextStructKeyword(mKeyword)) mCode = GetTextKeywordCode(mKeyword);
}

int CTextStruct::AddTextApp() {
  // The application keeps a plain pointer to this structure, which stays valid because the
  // language holds its structures through unique_ptr and growing the list does not move them.
  mApps.items.push_back(std::make_unique<CTextApp>(this));
  return 0;
}

CTextApp* CTextStruct::GetFirstTextApp() { return mApps.First(); }

CTextApp* CTextStruct::GetNextTextApp() { return mApps.Next(); }

int CTextLang::UplaodFromLine(C_ByteToken& token, const char* line) {
  if (token.SetBuf(line) < 0) return -1;
  std::string keyword;
  const int status = token.GetKeyword(keyword);
  if (status < 0) return status;
  if (TextSameKeyword(keyword, "Lang")) {
    mKind = kLanguage;
    TextTokenGetValue(token, mName);
    return 0;
  }
  if (TextSameKeyword(keyword, "CHRS")) {
    TextTokenGetValue(token, mCharSet);
    return 0;
  }
  // A structure line opens its structure and is then passed on to it below, which is how the new
  // structure learns its name.
  if (IsTextStructKeyword(keyword)) {
    const int added = AddTextStruct();
    if (added < 0) return added;
  }
  if (mStructs.items.empty()) {
    GenError("pTextStruct is NULL \n");
    return -1;
  }
  return mStructs.items.back()->UplaodFromLine(token, line);
}

// On failure the output string is left as it was, because it is cleared only once a symbol is
// found.
int CTextLang::GetLangSymbol(std::string& out) const {
  const MString name = GenWide(mName);
  const char16_t* symbol = UDvdLanguage::GetLanguageSymbol(name.c_str());
  if (!symbol || !*symbol) {
    GenError(GenFormat("Symbol is NULL, Lang<%s> (CTextLang::GetLangSymbol()) \n", mName.c_str()));
    return -1;
  }
  out.clear();
  for (const char16_t* c = symbol; *c; ++c) out.push_back(static_cast<char>(*c));
  return 0;
}

int CTextLang::GetCharSetCode() const {
  static const struct {
    const char* name;
    int code;
  } kSets[] = {{"ISO646", 0x01}, {"JIS_Roman_Kanji", 0x10}, {"ISO8859", 0x11}, {"ShiftJIS", 0x12}};
  for (const auto& set : kSets) {
    if (TextSameKeyword(mCharSet, set.name)) return set.code;
  }
  return -1;
}

int CTextLang::AddTextStruct() {
  mStructs.items.push_back(std::make_unique<CTextStruct>());
  return 0;
}

// Resets the list's single cursor, which GetNextTextStruct then advances, so only one walk per
// language can be under way.
CTextStruct* CTextLang::GetFirstTextStruct() { return mStructs.First(); }

CTextStruct* CTextLang::GetNextTextStruct() { return mStructs.Next(); }
