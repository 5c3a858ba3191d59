// CSGIScriptFile: the tokenizer of the older workstation script format. A
// script is 8-bit text (Windows-1252, widened line by line, CR LF read as
// LF): a header line "QuillmarkDVD.<kind>.<version>", then top-level
// blocks of member lines and nested blocks. This class checks the header
// and reads block headers, member keys and every value form a member can
// take; the block reading procedure and the top-level loop are in
// SGIScriptBody.h. The format is only read, never written.
//
// Lexical rules, as the CScriptFile base applies them: blanks are space,
// tab, CR and LF; "#" or "//" met while skipping drops the rest of the
// line; a token runs up to a blank or its stop character(s), which stay
// current; the end of the file ends a token as a blank does. Lines are
// counted from the first line after the header line.
//
// Limits (wide characters, terminator excluded): a body line 65,535 (its
// line feed included), the header line 8,190, a token or a quoted text
// 2,047, one list item 9,999, a quoted list's inside 8,191. Whatever goes
// beyond one is refused, never cut: the reader fails, and so does every
// later read.
//
// Results: 1 on success, 0 on failure, unless said otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MString.h"
#include "ScriptFile.h"

class CDuration;
class CDurationList;
class CTimecode;
class CTimecodeList;
class MStringList;

// The file kinds a header line names.
enum sgi_script_kind_t : int32_t {
  kSGIKindScript = 27,
  kSGIKindPro = 28,
  kSGIKindMenu = 29,
  kSGIKindMenuStill = 30,
  kSGIKindSubpic = 31,
  kSGIKindMenuColorPalette = 32,
  kSGIKindSubtitle = 33,
};

// Where an object block's parent qualifier places the object.
enum sgi_parent_kind_t : int32_t {
  kSGIParentVideoManager = 0,  // ": VM"
  kSGIParentTitle = 1,         // ": <parent>.title"
  kSGIParentMenu = 2,          // ": <parent>.menu"
  kSGIParentNone = 3,          // no qualifier
};

// The kind number of the file's header line (27 to 33), or -1 when the
// file cannot be opened, is empty or names no kind. Every word is compared
// ignoring case; nothing is reported.
int32_t GetSGIScriptKind(const char16_t* path);

class CSGIScriptFile : public CScriptFile {
 public:
  static constexpr int32_t kMaxBodyLine = 65535;
  static constexpr int32_t kMaxHeaderLine = 8190;
  static constexpr int32_t kMaxToken = 2047;
  static constexpr int32_t kMaxListItem = 9999;
  static constexpr int32_t kMaxQuotedList = 8191;

  CSGIScriptFile();
  ~CSGIScriptFile() override;

  // Rewinds the file, reads the header line and stores the version (the
  // leading digits of the third field); the kind number, or -1. An empty
  // file, a line of fewer than three fields or another product word than
  // "QuillmarkDVD" prints "<path> is not script file." on the standard
  // output; a kind word of the wrong case fails without a report; a header
  // line over its limit reports "syntax error".
  int32_t ReadHeader(int32_t& version);

  // A top-level keyword and the skip behind it: 1; -1 when the file ends
  // before a keyword; 0 when it ends right after one (or a limit is passed).
  int32_t ReadBlockKeyword(MString& keyword);
  // A block name and the "{" behind it (which may also stand on a later
  // line, or be missing).
  int32_t ReadBlockName(MString& name);
  // An object block's header: a name, an optional ": <qualifier>", "{".
  // No qualifier gives kSGIParentNone and an empty parent name; "VM" the
  // video manager; else the qualifier is cut at its last ".", the part
  // after it "title" or "menu" (any case). Another part (or a qualifier
  // without ".") reports "Illegal parent-keyword(<part>)".
  int32_t ReadBlockHeader(MString& name, int32_t& parentKind, MString& parentName);
  // A member key and the blanks and "=" behind it in any mix; the key "}"
  // ends the block and comes back as it is.
  int32_t ReadMemberKey(MString& key);

  // The value readers, each starting at the current character (after the
  // member key). Integers: an optional sign and decimal digits up to the
  // first other character (none gives 0; saturated to 32 bits).
  int32_t ReadInteger(int32_t& value);
  // Lists of exactly 2, 3 or 4 integers; another count reports "Illegal
  // integer member".
  int32_t ReadIntegerPair(int32_t& first, int32_t& second);
  int32_t ReadIntegerTriple(int32_t (&values)[3]);
  int32_t ReadIntegerQuad(int32_t (&values)[4]);
  // A list of exactly count integers, 16 bits of each kept; another count
  // reports "Illegal list structure".
  int32_t ReadIntegerVector(int16_t* values, int32_t count);
  // Six items: five integers, then "True" or "False" exactly. Another
  // count reports "Illegal member", another sixth word "Illegal keyword".
  int32_t ReadFiveIntegersAndFlag(int32_t (&values)[5], bool& flag);
  // "True" or "False" exactly, optionally in "[" "]"; another word
  // reports "Illegal boolean keyword".
  int32_t ReadBoolean(bool& flag);
  // One token (also the text of a vocabulary word).
  int32_t ReadWord(MString& text);
  // A double quote, any characters but a double quote (line ends
  // included), a double quote. -1 when the file ends inside the text; 0
  // when the current character is no double quote.
  int32_t ReadQuotedText(MString& text);
  // A quoted text of count groups: two hexadecimal digits (a leading blank
  // passed over) and one separator character each. bytes gets count bytes
  // and a zero byte. -1 when the file ends inside the text; 0 when a group
  // is missing or starts with no hexadecimal digit.
  int32_t ReadHexBytes(std::vector<uint8_t>& bytes, int32_t count);
  // A list of tokens; a list cut off by the end of the file reports
  // "Illegal name list structure".
  int32_t ReadNameList(MStringList& names);
  // "(" double-quoted texts ")", nested parentheses counted; the texts
  // between the quotes (the odd pieces) are the entries. The line of the
  // closing ")" stays current.
  int32_t ReadQuotedList(MStringList& texts);
  // A list of "<name>@<timecode>" items (each timecode fresh, at 30 frames
  // a second); an item without "@" or without a timecode fails.
  int32_t ReadTimedNameList(MStringList& names, CTimecodeList& timecodes);
  // A timed name list as spans: each entry lasts up to the next one's
  // time; the last keeps the length of the one before it (a single entry
  // has zero length).
  int32_t ReadTimedNameDurations(MStringList& names, CDurationList& durations);
  // One token "hh:mm:ss:ff" set into timecode (its frame type kept);
  // whether the timecode takes the values is not looked at.
  int32_t ReadTimecode(CTimecode& timecode);
  // A list of exactly two tokens; another count reports "Illegal duration
  // structure".
  int32_t ReadDurationTexts(MString& first, MString& second);
  // A list of exactly two timecodes, the start and the inclusive end;
  // another count reports "Illegal duration structure".
  int32_t ReadDuration(CDuration& duration);

  // The tokenizer's report, "syntax error: <message> near line <n>" with
  // the current line marked, or without the line while it is hidden.
  void PrintSyntaxError(const char16_t* message);
  // Hides the current line from reports while a member whose value is a
  // key is read: no key is ever shown on the Import page.
  void SetLineHidden(bool hidden) { mLineHidden = hidden; }

  // Whether an item beyond its limit has been refused (or a body line
  // over its limit read): every read fails from then on.
  bool LimitPassed() const { return mLimitPassed; }

 protected:
  void OnLineRead(std::u16string_view line) override;

 private:
  // A token from the current character (nothing skipped) up to a blank or
  // stop: false at the end of the file or beyond the token limit.
  bool Token(MString& text, char16_t stop);
  // A list whose items all keep within their limit: false otherwise. The
  // list's end stays current until CloseList, so that a value found faulty
  // is reported on its own line, not on the line of whatever follows it.
  bool List(MStringList& items);
  bool CloseList();
  // A list of exactly count items; another count reports message.
  bool ListOf(MStringList& items, int32_t count, const char16_t* message);
  // The text between a double quote (current) and the next one, which is
  // left current: 1; -1 when the file ends inside; 0 when no double quote
  // is current or the text passes its limit.
  int32_t QuotedBody(std::u16string& text);
  // false, noting that an item went beyond its limit.
  bool Refuse() {
    mLimitPassed = true;
    return false;
  }
  // result, or 0 once an item has passed its limit.
  int32_t Checked(int32_t result) const { return mLimitPassed ? 0 : result; }

  bool mLimitPassed = false;
  bool mLineHidden = false;
};
