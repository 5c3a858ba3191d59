// C_ByteToken: the line tokenizer of the text data file, whose lines read
// keyword, operator ("="), value; and the keyword table of the text data
// with its classes (1 text identifier, 2 language, 3 character set, 4
// structure item, 5 application item) and codes (the IT_TXT_IDCD a text
// item carries on the disc). Each reader keeps its own tokenizer.
#pragma once

#include <string>

class C_ByteToken {
 public:
  enum { kKeyword = 1, kOperator = 2, kValue = 3 };

  // 0.
  int SetDelimiter(const std::string& delimiter);
  // Takes an 8-bit line: 0, or -1 for a null line.
  int SetBuf(const char* line);
  // Parse the line up to the keyword: 0 or -1, the keyword in out.
  int GetKeyword(std::string& out);
  // Parse up to the operator: 0 or -1, the operator in out.
  int GetOperator(std::string& out);
  // Parse the whole line: 0 or -1, the value in out ("" when it fails).
  int GetValue(std::string& out);
  // Reads the keyword (mode 1), the keyword and operator (2), or keyword,
  // operator and value (3): 0 or -1. A quoted value runs to the next
  // quote; a line that ends before it is an error and leaves it empty.
  int Parse(int mode);
  // The blanks (spaces; a tab is no blank) from at: how many.
  int SkipSpace(size_t at) const;

 private:
  std::string mBuf;
  std::string mDelimiter = "=";
  std::string mKeyword;
  std::string mOperator;
  std::string mValue;
};

// The tokenizer's calls as status functions: 0 for any non-negative result,
// the negative result otherwise (TextTokenGetValue always 0).
int TextTokenSetDelimiter(C_ByteToken& token, const std::string& delimiter);
int TextTokenSetBuf(C_ByteToken& token, const char* line);
int TextTokenGetKeyword(C_ByteToken& token, std::string& out);
int TextTokenGetOperator(C_ByteToken& token, std::string& out);
int TextTokenGetValue(C_ByteToken& token, std::string& out);

// One row of the keyword table.
struct STextKeyword {
  const char* keyword;
  int keywordClass;
  int code;
};
// The 138 rows in search order.
const STextKeyword* GetTextKeywordTable(int* count);

// Class and code of a keyword (compared ignoring case): 0 and -1 when it
// is not in the table.
int GetTextKeywordClass(const std::string& keyword);
int GetTextKeywordCode(const std::string& keyword);
bool IsTextIDKeyword(const std::string& keyword);
bool IsLangKeyword(const std::string& keyword);
bool IsCHRSKeyword(const std::string& keyword);
bool IsTextStructKeyword(const std::string& keyword);
bool IsTextAppKeyword(const std::string& keyword);
// The same tests on the keyword of an 8-bit line (delimiter "=").
bool IsTextIDLine(const char* line);
bool IsLangLine(const char* line);
bool IsCHRSLine(const char* line);
bool IsTextStructLine(const char* line);
bool IsTextAppLine(const char* line);
// Any of the five.
bool IsTextKeywordLine(const char* line);

// ASCII case-blind equality of two texts.
bool TextSameKeyword(const std::string& a, const std::string& b);
