// CScriptFile: the character-level reader and the line writer under the
// system's line-oriented text formats (project scripts, lists). A script is
// 8-bit text in the ANSI code page, read line by line and converted to
// UTF-16; lines end in LF or CR LF and have no length limit. The reader
// scans one character at a time with the current line as look-ahead;
// every tokenizer position is kept in the object, so any number of readers
// may work at once on any threads (one thread per reader).
//
// Grammar characters: white space is space, tab, CR and LF. A comment
// starts where white space is being skipped and the next characters are
// "//" or "#", and runs to the end of its line. A list is "(" followed by
// members separated by "," or white space and closed by ")".
//
// Results: 1 on success, -1 at the end of the file (0 from GetListMember);
// the file that was parsed is never changed or removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "File.h"
#include "MString.h"

class MStringList;

class CScriptFile : public MFileUniv {
 public:
  CScriptFile();
  ~CScriptFile() override;

  // Opens the file for text reading and starts a new scan. 1; on failure
  // "Error: cannot open working file %s to read mode." on the standard
  // output and 0.
  int32_t OpenForParse(const char16_t* path);
  // Skips white space, every occurrence of c and comments: 1 on the first
  // other character (now current), -1 at the end of the file.
  int32_t SkipWhiteSpaceAndChar(char16_t c);
  // Reports "syntax error: <message> near line <n>" and the current line
  // to the Import page as an error.
  void PrintSyntaxError(const char16_t* message);
  // Writes the whole text in the ANSI code page ("?" for characters it
  // lacks), without a terminator. 1; on a short write "Error: write
  // failed(<path>)" and "Check your free disk size" on the standard output
  // and 0.
  int32_t WriteString2File(const MString* text);
  // WriteString2File for each string in order; 1 when all were written
  // (also for an empty list), 0 at the first failure.
  int32_t WriteStringList2File(MStringList* list);

  // Lines read so far (the first line read is line 1) and the current line
  // (with its line feed; GetToken keeps it without).
  int32_t GetCurrentLineNum() const { return mLineNumber; }
  const MString& GetCurrentLine() const { return mCurrentLine; }

 protected:
  // The next character (crossing to the next line); 1, or -1 at the end.
  int32_t GetOneChar();
  // Reads the next line as the current line; 1, or -1 at the end.
  int32_t SkipOneLine();
  // Collects characters from the current one up to, not including, white
  // space or the stop character(s), which stay current. 1 with the text
  // (also when the file ends right after it); -1 when the file ends first.
  int32_t GetString(MString& text, char16_t stop);
  int32_t GetString2(MString& text, const MString& stops);
  // Finds the next character of the set, skipping only white space (not
  // comments): 1 with it current and stored in found; 0 after reporting
  // "Syntax error" when another character comes first; -1 at the end.
  int32_t StopUntilChars(const MString& set, char16_t& found);
  // The next token of the lines split at any of the delimiters; a token
  // starting with "//" ends its line. 1 with the token (rest is emptied),
  // -1 at the end of the file.
  int32_t GetToken(MString& token, const char16_t* delimiters, MString& rest);
  // Reads a list into members (emptied first): 1, or 0 at the end of the
  // file. "()" gives no members.
  int32_t GetListMember(MStringList* members);
  // GetListMember without the closing skip: the ")" that ended the list
  // (or the character after an empty item) stays current, on the list's
  // own line, until CloseListMember passes it and the blanks and comments
  // behind it.
  int32_t GetListItems(MStringList* members);
  void CloseListMember() { SkipWhiteSpaceAndChar(u')'); }

  // The current character; 0 before the first line and after the end.
  char16_t GetCurrentChar() const;

  // Called with every line read, whole and with its line feed, before it
  // becomes the current line: a format with line limits notes one here.
  virtual void OnLineRead(std::u16string_view /*line*/) {}

 private:
  // 1 stopped at a stop character, 2 the file ended after some text, -1
  // the file ended first.
  template <typename IsStop>
  int32_t Collect(MString& text, IsStop isStop);
  bool ReadLine(std::u16string& line);
  // Makes sure a line is there to scan: false at the end of the file.
  bool HasLine();

  MString mWorkingPath;
  MString mCurrentLine;
  int32_t mPosition = -1;  // of the current character; -1 for none
  bool mAtEnd = false;
  std::u16string mTokenLine;
  size_t mTokenPosition = 0;
  int32_t mLineNumber = 0;
  char* mReadBuffer = nullptr;  // getline's buffer
  size_t mReadCapacity = 0;
};
