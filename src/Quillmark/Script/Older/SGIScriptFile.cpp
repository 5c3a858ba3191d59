// The older workstation script's header check, block headers, member keys
// and value readers.
#include "SGIScriptFile.h"

#include <cstdio>
#include <string>

#include "Duration.h"
#include "File.h"
#include "MStringList.h"
#include "MessageAction.h"
#include "TextCodec.h"
#include "Timecode.h"
#include "UStringUtils.h"

namespace {

constexpr char16_t kProductWord[] = u"QuillmarkDVD";

// The kind words in the order they are tried.
struct SSGIKindWord {
  const char16_t* word;
  int32_t kind;
};
constexpr SSGIKindWord kSGIKindWords[] = {
    {u"Script", kSGIKindScript},     {u"Pro", kSGIKindPro},
    {u"Subpic", kSGIKindSubpic},     {u"menuColorPalette", kSGIKindMenuColorPalette},
    {u"menu", kSGIKindMenu},         {u"menuStill", kSGIKindMenuStill},
    {u"subtitle", kSGIKindSubtitle},
};

bool SameIgnoringCase(std::u16string_view a, const char16_t* b) {
  return strcasecmp(std::u16string(a).c_str(), b) == 0;
}

// The header line of an open file: false when the file is empty or the
// line is longer than its limit (tooLong then set).
bool ReadSGIHeaderLine(MFileUniv& file, std::u16string& line, bool& tooLong) {
  std::string bytes(CSGIScriptFile::kMaxHeaderLine + 2, '\0');
  tooLong = false;
  if (file.FGets(bytes.data(), static_cast<int32_t>(bytes.size())) != 0) return false;
  bytes.resize(std::char_traits<char>::length(bytes.c_str()));
  if (bytes.size() > static_cast<size_t>(CSGIScriptFile::kMaxHeaderLine)) {
    tooLong = true;
    return false;
  }
  line = TextCodec::FromWindows1252(bytes);
  return true;
}

// The line's fields between dots (runs of dots are one separator, leading
// dots are passed over); the third holds the rest of its field with the
// line end.
std::vector<std::u16string_view> SplitSGIHeader(std::u16string_view line) {
  std::vector<std::u16string_view> fields;
  size_t at = 0;
  while (fields.size() < 3) {
    at = line.find_first_not_of(u'.', at);
    if (at == std::u16string_view::npos) break;
    const size_t end = std::min(line.find(u'.', at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

// The number the digits at the start of text make (0 when none).
int32_t LeadingNumber(std::u16string_view text) { return UStringUtils::atoi(std::u16string(text).c_str()); }

// The kind of a kind word: "Script" exactly (unless ignoreCase), the
// others ignoring case; -1 when none matches.
int32_t SGIKindOf(std::u16string_view word, bool ignoreCase) {
  for (const SSGIKindWord& kind : kSGIKindWords) {
    const bool exact = kind.kind == kSGIKindScript && !ignoreCase;
    if (exact ? word == std::u16string_view(kind.word) : SameIgnoringCase(word, kind.word)) return kind.kind;
  }
  return -1;
}

void PrintNotScriptFile(const MString& path) {
  MString message;
  message.Format(u"%s is not script file.\n", path);
  std::fputs(message.ToUtf8().c_str(), stdout);
  std::fflush(stdout);
  // Shown where the import reports its end, not only on the output.
  MString shown;
  shown.Format(u"%s is not script file.", path);
  CMessageAction::Error(nullptr, shown.c_str(), kMessageTargetImport);
}

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int32_t HexValue(char16_t c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; }

// One group of a hex byte text: the two characters, a leading blank passed
// over, read up to the first character that is no hexadecimal digit. -1
// when no digit starts the group.
int32_t HexGroup(std::u16string_view group) {
  size_t at = group.size() > 0 && (group[0] == u' ' || group[0] == u'\t') ? 1 : 0;
  if (at >= group.size() || !IsHexDigit(group[at])) return -1;
  int32_t value = 0;
  for (; at < group.size() && IsHexDigit(group[at]); ++at) value = value * 16 + HexValue(group[at]);
  return value;
}

}  // namespace

int32_t GetSGIScriptKind(const char16_t* path) {
  MFileUniv file;
  if (!path || file.FOpen(path, MFile::kReadText) != 0) return -1;
  std::u16string line;
  bool tooLong = false;
  if (!ReadSGIHeaderLine(file, line, tooLong)) return -1;
  const std::vector<std::u16string_view> fields = SplitSGIHeader(line);
  if (fields.size() < 3 || !SameIgnoringCase(fields[0], kProductWord)) return -1;
  return SGIKindOf(fields[1], true);
}

CSGIScriptFile::CSGIScriptFile() = default;

CSGIScriptFile::~CSGIScriptFile() = default;

void CSGIScriptFile::OnLineRead(std::u16string_view line) {
  if (line.size() > static_cast<size_t>(kMaxBodyLine)) mLimitPassed = true;
}

int32_t CSGIScriptFile::ReadHeader(int32_t& version) {
  // Opening again rewinds the file and starts the scan (and the line
  // count) anew, behind the header line.
  const MString path = GetFilePath();
  mLimitPassed = false;
  if (OpenForParse(path) != 1) return -1;
  std::u16string line;
  bool tooLong = false;
  if (!ReadSGIHeaderLine(*this, line, tooLong)) {
    if (tooLong) {
      PrintSyntaxError(u"syntax error");
    } else {
      PrintNotScriptFile(path);
    }
    return -1;
  }
  const std::vector<std::u16string_view> fields = SplitSGIHeader(line);
  if (fields.size() < 3) {
    PrintNotScriptFile(path);
    return -1;
  }
  version = LeadingNumber(fields[2]);
  if (fields[0] != std::u16string_view(kProductWord)) {
    PrintNotScriptFile(path);
    return -1;
  }
  return SGIKindOf(fields[1], false);
}

bool CSGIScriptFile::Token(MString& text, char16_t stop) {
  if (GetString(text, stop) != 1) return false;
  return text.GetLength() <= kMaxToken || Refuse();
}

bool CSGIScriptFile::List(MStringList& items) {
  if (GetListItems(&items) != 1) return false;
  for (MString* item = items.GetHead(); item; item = items.GetNext()) {
    if (item->GetLength() > kMaxListItem) return Refuse();
  }
  return !mLimitPassed;
}

bool CSGIScriptFile::CloseList() {
  CloseListMember();  // the file's end here is met by the next read
  return !mLimitPassed;
}

bool CSGIScriptFile::ListOf(MStringList& items, int32_t count, const char16_t* message) {
  if (!List(items)) return false;
  if (items.GetSize() != count) {
    PrintSyntaxError(message);
    return false;
  }
  return true;
}

int32_t CSGIScriptFile::ReadBlockKeyword(MString& keyword) {
  if (SkipWhiteSpaceAndChar(0) < 0) return mLimitPassed ? 0 : -1;
  if (!Token(keyword, 0) || SkipWhiteSpaceAndChar(0) < 0) return 0;
  return Checked(1);
}

void CSGIScriptFile::PrintSyntaxError(const char16_t* message) {
  if (!mLineHidden) {
    CScriptFile::PrintSyntaxError(message);
    return;
  }
  MString text;
  text.Format(u"syntax error: %s near line %d", message, GetCurrentLineNum());
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
}

int32_t CSGIScriptFile::ReadBlockName(MString& name) {
  if (SkipWhiteSpaceAndChar(0) < 0 || !Token(name, u'{') || SkipWhiteSpaceAndChar(u'{') < 0) return 0;
  return Checked(1);
}

int32_t CSGIScriptFile::ReadBlockHeader(MString& name, int32_t& parentKind, MString& parentName) {
  if (SkipWhiteSpaceAndChar(0) < 0 || GetString2(name, MString(u"{:")) != 1) return 0;
  if (name.GetLength() > kMaxToken) return Refuse();
  char16_t found = 0;
  if (StopUntilChars(MString(u"{:"), found) != 1) return 0;
  if (found == u'{') {
    if (SkipWhiteSpaceAndChar(u'{') < 0) return 0;
    parentKind = kSGIParentNone;
    parentName = MString();
    return Checked(1);
  }
  MString qualifier;
  if (SkipWhiteSpaceAndChar(u':') < 0 || !Token(qualifier, u'{') || SkipWhiteSpaceAndChar(u'{') < 0) return 0;
  if (mLimitPassed) return 0;
  if (qualifier == u"VM") {
    parentKind = kSGIParentVideoManager;
    parentName = MString();
    return 1;
  }
  const std::u16string_view text = qualifier.view();
  const size_t dot = text.rfind(u'.');
  const std::u16string_view domain = dot == std::u16string_view::npos ? text : text.substr(dot + 1);
  if (dot != std::u16string_view::npos && SameIgnoringCase(domain, u"title")) {
    parentKind = kSGIParentTitle;
  } else if (dot != std::u16string_view::npos && SameIgnoringCase(domain, u"menu")) {
    parentKind = kSGIParentMenu;
  } else {
    MString message;
    message.Format(u"Illegal parent-keyword(%s)", domain);
    PrintSyntaxError(message);
    return 0;
  }
  parentName = MString(text.substr(0, dot));
  return 1;
}

int32_t CSGIScriptFile::ReadMemberKey(MString& key) {
  if (SkipWhiteSpaceAndChar(0) < 0 || !Token(key, u'=')) return 0;
  if (key == u"}") return Checked(1);
  if (SkipWhiteSpaceAndChar(u'=') < 0) return 0;
  return Checked(1);
}

int32_t CSGIScriptFile::ReadInteger(int32_t& value) {
  MString text;
  if (!Token(text, 0)) return 0;
  value = UStringUtils::atoi(text.c_str());
  return Checked(1);
}

namespace {

// The items of a list as integers, in order.
template <typename T>
void SGIIntegers(MStringList& items, T* values) {
  int32_t i = 0;
  for (MString* item = items.GetHead(); item; item = items.GetNext())
    values[i++] = static_cast<T>(UStringUtils::atoi(item->c_str()));
}

}  // namespace

int32_t CSGIScriptFile::ReadIntegerPair(int32_t& first, int32_t& second) {
  MStringList items;
  if (!ListOf(items, 2, u"Illegal integer member") || !CloseList()) return 0;
  int32_t values[2];
  SGIIntegers(items, values);
  first = values[0];
  second = values[1];
  return 1;
}

int32_t CSGIScriptFile::ReadIntegerTriple(int32_t (&values)[3]) {
  MStringList items;
  if (!ListOf(items, 3, u"Illegal integer member") || !CloseList()) return 0;
  SGIIntegers(items, values);
  return 1;
}

int32_t CSGIScriptFile::ReadIntegerQuad(int32_t (&values)[4]) {
  MStringList items;
  if (!ListOf(items, 4, u"Illegal integer member") || !CloseList()) return 0;
  SGIIntegers(items, values);
  return 1;
}

int32_t CSGIScriptFile::ReadIntegerVector(int16_t* values, int32_t count) {
  MStringList items;
  if (!values || !ListOf(items, count, u"Illegal list structure") || !CloseList()) return 0;
  SGIIntegers(items, values);
  return 1;
}

int32_t CSGIScriptFile::ReadFiveIntegersAndFlag(int32_t (&values)[5], bool& flag) {
  MStringList items;
  if (!ListOf(items, 6, u"Illegal member")) return 0;
  const MString word = *items.GetTail();
  if (word != u"True" && word != u"False") {
    PrintSyntaxError(u"Illegal keyword");
    return 0;
  }
  if (!CloseList()) return 0;
  items.DeleteAt(5);
  SGIIntegers(items, values);
  flag = word == u"True";
  return 1;
}

int32_t CSGIScriptFile::ReadBoolean(bool& flag) {
  MString word;
  if (SkipWhiteSpaceAndChar(u'[') < 0 || !Token(word, u']')) return 0;
  // A faulty word is reported on its own line, before the skip behind it.
  if (word != u"True" && word != u"False") {
    PrintSyntaxError(u"Illegal boolean keyword");
    return 0;
  }
  SkipWhiteSpaceAndChar(u']');  // the file's end here is met by the next read
  if (mLimitPassed) return 0;
  flag = word == u"True";
  return 1;
}

int32_t CSGIScriptFile::ReadWord(MString& text) {
  if (SkipWhiteSpaceAndChar(0) < 0 || !Token(text, 0)) return 0;
  return Checked(1);
}

int32_t CSGIScriptFile::QuotedBody(std::u16string& text) {
  if (GetCurrentChar() != u'"') return 0;
  text.clear();
  for (;;) {
    if (GetOneChar() < 0) return mLimitPassed ? 0 : -1;
    const char16_t c = GetCurrentChar();
    if (c == u'"') return 1;
    if (text.size() == static_cast<size_t>(kMaxToken)) return Refuse();
    text.push_back(c);
  }
}

int32_t CSGIScriptFile::ReadQuotedText(MString& text) {
  std::u16string collected;
  const int32_t read = QuotedBody(collected);
  if (read != 1) return read;
  SkipWhiteSpaceAndChar(u'"');  // the file's end here is met by the next read
  text = MString(std::u16string_view(collected));
  return Checked(1);
}

int32_t CSGIScriptFile::ReadHexBytes(std::vector<uint8_t>& bytes, int32_t count) {
  std::u16string text;
  const int32_t read = QuotedBody(text);
  if (read != 1) return read;
  const int32_t groups = count > 0 ? count : 0;
  std::vector<uint8_t> result(static_cast<size_t>(groups) + 1, 0);
  const std::u16string_view view = text;
  for (int32_t i = 0; i < groups; ++i) {
    const size_t at = static_cast<size_t>(i) * 3;
    if (at + 2 > view.size()) return 0;
    const int32_t value = HexGroup(view.substr(at, 2));
    if (value < 0) return 0;
    result[static_cast<size_t>(i)] = static_cast<uint8_t>(value & 0xFF);
  }
  SkipWhiteSpaceAndChar(u'"');  // the file's end here is met by the next read
  if (mLimitPassed) return 0;
  bytes = std::move(result);
  return 1;
}

int32_t CSGIScriptFile::ReadNameList(MStringList& names) {
  if (List(names) && CloseList()) return 1;
  if (!mLimitPassed) PrintSyntaxError(u"Illegal name list structure");
  return 0;
}

int32_t CSGIScriptFile::ReadQuotedList(MStringList& texts) {
  texts.DeleteAll();
  if (SkipWhiteSpaceAndChar(u'(') < 0) return 0;
  std::u16string inside;
  for (int32_t depth = 0;;) {
    const char16_t c = GetCurrentChar();
    if (c == u')' && depth == 0) break;
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    if (inside.size() == static_cast<size_t>(kMaxQuotedList)) return Refuse();
    inside.push_back(c);
    if (GetOneChar() < 0) return 0;
  }
  // Only the ")" is passed: its line stays current, so that a text found
  // faulty is reported on its own line. The file's end here is met by the
  // next read.
  GetOneChar();
  if (mLimitPassed) return 0;
  // The pieces between double quotes (empty ones dropped): odd pieces are
  // the texts, even ones the separators.
  bool text = true;
  for (size_t at = 0; at < inside.size();) {
    at = inside.find_first_not_of(u'"', at);
    if (at == std::u16string::npos) break;
    const size_t end = std::min(inside.find(u'"', at), inside.size());
    if (text) texts.Add(MString(std::u16string_view(inside).substr(at, end - at)));
    text = !text;
    at = end;
  }
  return 1;
}

int32_t CSGIScriptFile::ReadTimedNameList(MStringList& names, CTimecodeList& timecodes) {
  MStringList items;
  if (!List(items)) return 0;
  names.DeleteAll();
  timecodes.DeleteAll();
  for (MString* item = items.GetHead(); item; item = items.GetNext()) {
    const std::u16string_view text = item->view();
    const size_t start = text.find_first_not_of(u'@');
    const size_t at = start == std::u16string_view::npos ? start : text.find(u'@', start);
    if (at == std::u16string_view::npos) return 0;
    const size_t timeStart = text.find_first_not_of(u'@', at);
    if (timeStart == std::u16string_view::npos) return 0;
    const size_t timeEnd = std::min(text.find(u'@', timeStart), text.size());
    names.Add(MString(text.substr(start, at - start)));
    CTimecode timecode;
    timecode.SetTime(MString(text.substr(timeStart, timeEnd - timeStart)));
    timecodes.Add(timecode);
  }
  return CloseList() ? 1 : 0;
}

int32_t CSGIScriptFile::ReadTimedNameDurations(MStringList& names, CDurationList& durations) {
  CTimecodeList timecodes;
  if (ReadTimedNameList(names, timecodes) != 1) return 0;
  std::vector<CTimecode> times;
  for (CTimecode* time = timecodes.GetHead(); time; time = timecodes.GetNext()) times.push_back(*time);
  durations.DeleteAll();
  CTimecode length;  // zero: a single entry has no length
  for (size_t i = 0; i < times.size(); ++i) {
    if (i + 1 < times.size()) length = times[i + 1] - times[i];  // the last keeps the one before
    CDuration duration;
    duration.SetStartTime(times[i]);
    duration.SetDuration(length);
    durations.Add(duration);
  }
  return 1;
}

int32_t CSGIScriptFile::ReadTimecode(CTimecode& timecode) {
  MString text;
  if (!Token(text, 0)) return 0;
  timecode.SetTime(text);
  return Checked(1);
}

int32_t CSGIScriptFile::ReadDurationTexts(MString& first, MString& second) {
  MStringList items;
  if (!ListOf(items, 2, u"Illegal duration structure") || !CloseList()) return 0;
  first = *items.GetHead();
  second = *items.GetTail();
  return 1;
}

int32_t CSGIScriptFile::ReadDuration(CDuration& duration) {
  MStringList items;
  if (!ListOf(items, 2, u"Illegal duration structure") || !CloseList()) return 0;
  CTimecode start;
  CTimecode end;
  start.SetTime(*items.GetHead());
  end.SetTime(*items.GetTail());
  duration.SetStartTime(start);
  duration.SetEndTime(end);
  return 1;
}
