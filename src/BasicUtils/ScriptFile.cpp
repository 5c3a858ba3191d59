// The script reader (characters, strings, tokens, lists, syntax errors)
// and the script writer.
#include "ScriptFile.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MStringList.h"
#include "MessageAction.h"
#include "TextCodec.h"
#include "UStringUtils.h"

namespace {

// The 0 that GetCurrentChar gives for "no character" is not white space, so loops that skip white
// space stop on it.
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Zero is never in a set: without the test, a strchr-style search could match the set's own
// terminator.
bool Contains(const char16_t* set, char16_t c) {
  return set && c != 0 && UStringUtils::strchr(set, c) != nullptr;
}

void PrintLine(const MString& text) {
  std::fputs(text.ToUtf8().c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

CScriptFile::CScriptFile() = default;

// getline allocates and grows the buffer with malloc, hence free.
CScriptFile::~CScriptFile() { std::free(mReadBuffer); }

// The scan state is reset before the open is tried, so a failed open leaves no line or token of an
// earlier file behind.
int32_t CScriptFile::OpenForParse(const char16_t* path) {
  mWorkingPath = path ? path : u"";
  mCurrentLine = MString();
  mPosition = -1;
  mAtEnd = false;
  mTokenLine.clear();
  mTokenPosition = 0;
  mLineNumber = 0;
  if (!path || FOpen(path, kReadText) != 0) {
    MString message;
    message.Format(u"Error: cannot open working file %s to read mode.\n", mWorkingPath);
    PrintLine(message);
    return 0;
  }
  return 1;
}

// A read error and the end of the file both give false. A last line without a line feed is still
// delivered.
bool CScriptFile::ReadLine(std::u16string& line) {
  FILE* stream = StreamForUse();
  if (!stream) return false;
  const ssize_t n = ::getline(&mReadBuffer, &mReadCapacity, stream);
  if (n <= 0) return false;
  std::string_view bytes(mReadBuffer, static_cast<size_t>(n));
  std::string lf;
  // "ab\r\n" becomes "ab\n". lf is declared outside this block because bytes goes on pointing into
  // it.
  if (bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") {
    lf.assign(bytes.substr(0, bytes.size() - 2)).push_back('\n');
    bytes = lf;
  }
  line = TextCodec::FromWindows1252(bytes);
  std::replace(line.begin(), line.end(), u'\0', u'?');  // a damaged line keeps its length
  OnLineRead(line);
  return true;
}

// Loads a line when none is current, as after OpenForParse or GetToken.
bool CScriptFile::HasLine() { return !mAtEnd && (mPosition >= 0 || GetOneChar() == 1); }

char16_t CScriptFile::GetCurrentChar() const {
  return mPosition >= 0 && mPosition < mCurrentLine.GetLength() ? mCurrentLine[mPosition] : 0;
}

int32_t CScriptFile::GetOneChar() {
  if (mAtEnd) return -1;
  if (mPosition >= 0 && mPosition + 1 < mCurrentLine.GetLength()) {
    ++mPosition;
    return 1;
  }
  return SkipOneLine();
}

// At the end mCurrentLine and mLineNumber keep their last values, so a syntax error reported then
// still shows the last line read.
int32_t CScriptFile::SkipOneLine() {
  std::u16string line;
  if (mAtEnd || !ReadLine(line)) {
    mAtEnd = true;
    mPosition = -1;
    return -1;
  }
  ++mLineNumber;
  mCurrentLine = MString(std::u16string_view(line));
  mPosition = 0;
  return 1;
}

// With c a comma, " , # x" followed by "  b" stops at b: the comment drops the rest of its line
// and skipping resumes on the next. A single "/" is an ordinary character and stops the skip.
int32_t CScriptFile::SkipWhiteSpaceAndChar(char16_t c) {
  if (!HasLine()) return -1;
  for (;;) {
    while (IsWhite(GetCurrentChar()) || GetCurrentChar() == c) {
      if (GetOneChar() < 0) return -1;
    }
    const char16_t current = GetCurrentChar();
    const bool comment = current == u'#' || (current == u'/' && mPosition + 1 < mCurrentLine.GetLength() &&
                                             mCurrentLine[mPosition + 1] == u'/');
    if (!comment) return 1;
    if (SkipOneLine() < 0) return -1;
  }
}

void CScriptFile::PrintSyntaxError(const char16_t* message) {
  MString text;
  text.Format(u"syntax error: %s near line %d\n              >>>  %s", message, mLineNumber, mCurrentLine);
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
}

// The current character is tested first, so standing on a stop character gives 1 with empty text.
// Line ends are not special here: each caller's isStop must accept white space, or the text would
// run on into the next line.
template <typename IsStop>
int32_t CScriptFile::Collect(MString& text, IsStop isStop) {
  text = MString();
  if (!HasLine()) return -1;
  std::u16string collected;
  for (char16_t c = GetCurrentChar(); !isStop(c); c = GetCurrentChar()) {
    collected.push_back(c);
    if (GetOneChar() < 0) {
      text = MString(std::u16string_view(collected));
      return collected.empty() ? -1 : 2;
    }
  }
  text = MString(std::u16string_view(collected));
  return 1;
}

// Leading white space is not skipped; a call made on a blank returns 1 with empty text. Text cut
// off by the file's end (2) counts as success.
int32_t CScriptFile::GetString(MString& text, char16_t stop) {
  return Collect(text, [stop](char16_t c) { return IsWhite(c) || c == stop; }) > 0 ? 1 : -1;
}

int32_t CScriptFile::GetString2(MString& text, const MString& stops) {
  const char16_t* set = stops.c_str();
  return Collect(text, [set](char16_t c) { return IsWhite(c) || Contains(set, c); }) > 0 ? 1 : -1;
}

// The set is tested before white space, so a set holding a line feed can find one. After 0 the
// offending character stays current.
int32_t CScriptFile::StopUntilChars(const MString& set, char16_t& found) {
  if (!HasLine()) return -1;
  for (;;) {
    const char16_t c = GetCurrentChar();
    if (Contains(set.c_str(), c)) {
      found = c;
      return 1;
    }
    if (!IsWhite(c)) {
      PrintSyntaxError(u"Syntax error");
      return 0;
    }
    if (GetOneChar() < 0) return -1;
  }
}

// Tokens come from mTokenLine, apart from the character scan. Whatever a character scan left of
// its line is passed over when this reads a new one.
int32_t CScriptFile::GetToken(MString& token, const char16_t* delimiters, MString& rest) {
  for (;;) {
    // The next token of the token line, as the run-time tokenizer splits.
    size_t start = mTokenPosition;
    while (start < mTokenLine.size() && Contains(delimiters, mTokenLine[start])) ++start;
    // Splitting "a,b" at "," gives a and position 2, then b, where end + 1 is 4 and is cut to the
    // length 3; the next call finds nothing and reads on.
    size_t end = start;
    while (end < mTokenLine.size() && !Contains(delimiters, mTokenLine[end])) ++end;
    mTokenPosition = std::min(end + 1, mTokenLine.size());
    const std::u16string_view found = std::u16string_view(mTokenLine).substr(start, end - start);
    if (!found.empty() && !found.starts_with(u"//")) {
      token = MString(found);
      rest = MString();
      return 1;
    }
    std::u16string line;
    if (mAtEnd || !ReadLine(line)) {
      mAtEnd = true;
      mPosition = -1;
      return -1;
    }
    // The token line keeps its line feed, so the last token carries it unless the delimiters
    // include it.
    mTokenLine = line;
    mTokenPosition = 0;
    if (!line.empty() && line.back() == u'\n') line.pop_back();
    mCurrentLine = MString(std::u16string_view(line));
    mPosition = -1;  // character scanning starts again on the next line
    ++mLineNumber;
  }
}

int32_t CScriptFile::GetListMember(MStringList* members) {
  if (GetListItems(members) != 1) return 0;
  CloseListMember();  // the file's end here is met by the next read
  return 1;
}

int32_t CScriptFile::GetListItems(MStringList* members) {
  if (!members) return 0;
  members->DeleteAll();
  if (SkipWhiteSpaceAndChar(u'(') < 0) return 0;
  // In "(a, b)" the pass for b stops on ")" and ends the loop. In "(a b )" b stops on the blank,
  // and one more pass collects nothing at ")" and breaks, as "()" does at once.
  do {
    if (SkipWhiteSpaceAndChar(u',') < 0) return 0;
    MString member;
    const int32_t result = Collect(member, [](char16_t c) { return IsWhite(c) || c == u',' || c == u')'; });
    // Text cut off by the file's end (2) fails too, since the list was not closed; members already
    // added stay in the list.
    if (result != 1) return 0;
    if (member.IsEmpty()) break;
    members->Add(member);
  } while (GetCurrentChar() != u')');
  return 1;
}

int32_t CScriptFile::WriteString2File(const MString* text) {
  if (!text) return 0;
  const std::string bytes = UStringUtils::TtoA(text->c_str());
  // FWrite takes a 32-bit count, so longer text goes out in pieces of 1 GiB; 2.5 GiB takes three
  // calls.
  constexpr size_t kPiece = size_t{1} << 30;
  for (size_t done = 0; done < bytes.size();) {
    const int32_t count = static_cast<int32_t>(std::min(kPiece, bytes.size() - done));
    if (FWrite(bytes.data() + done, count) != count) {
      MString message;
      message.Format(u"Error: write failed(%s)\nCheck your free disk size\n", GetFilePath());
      PrintLine(message);
      return 0;
    }
    done += static_cast<size_t>(count);
  }
  return 1;
}

// A null list counts as success, a null string in WriteString2File as failure. Strings written
// before a failure stay in the file.
int32_t CScriptFile::WriteStringList2File(MStringList* list) {
  if (!list) return 1;
  for (MString* text = list->GetHead(); text; text = list->GetNext()) {
    if (!WriteString2File(text)) return 0;
  }
  return 1;
}
