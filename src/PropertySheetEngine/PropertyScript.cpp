// Property script text: the entries' copy to memory, export to a file,
// and paste back of the text form of objects. A property line is the
// entry's depth in tabs, its name, "=", its value text and CR LF; a group
// follows its line with a "{" line, its children one tab deeper and a "}"
// line. Readers take CR LF and a bare LF alike. Block braces are found on
// brace lines only (one brace, blanks and tabs around it), so a brace in a
// value never opens or closes a block; a rich-text value, which may span
// lines, is passed over whole by its own brace balance.
#include <string>
#include <string_view>
#include <vector>

#include "File.h"
#include "FieldPropertyEntry.h"
#include "MessageAction.h"
#include "PropertyEntry.h"

namespace {

// The property id of an element's name, whose paste is announced.
constexpr uint32_t kElementNameId = 0xB4C015D6;

bool IsScriptBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Blanks and control characters: what TrimString removes.
bool IsTrimmed(char16_t c) { return c <= 0x20 || (c >= 0x7F && c <= 0x9F); }

char16_t* EndOfText(char16_t* p) { return p + std::char_traits<char16_t>::length(p); }

// The start of the line end of the line p is on (its CR LF or bare LF),
// or the end of the text when the line has none.
char16_t* LineEnd(char16_t* p) {
  char16_t* q = p;
  while (*q && *q != u'\n') ++q;
  if (*q == u'\n' && q > p && q[-1] == u'\r') --q;
  return q;
}

// Past a line end at p (CR LF or LF); p itself when there is none.
char16_t* SkipLineEnd(char16_t* p) {
  if (p[0] == u'\r' && p[1] == u'\n') return p + 2;
  if (p[0] == u'\n') return p + 1;
  return p;
}

char16_t* NextLine(char16_t* p) { return SkipLineEnd(LineEnd(p)); }

// The first "=" in [line, end), or null.
char16_t* FindEqual(char16_t* line, char16_t* end) {
  for (char16_t* p = line; p < end; ++p) {
    if (*p == CPropertyEntry::kEqualSign[0]) return p;
  }
  return nullptr;
}

// The brace of a line [line, end) that holds one brace with only blanks
// and tabs around it; null for any other line.
char16_t* BraceOfLine(char16_t* line, char16_t* end, char16_t brace) {
  char16_t* p = line;
  while (p < end && IsScriptBlank(*p)) ++p;
  if (p == end || *p != brace) return nullptr;
  char16_t* found = p++;
  while (p < end && IsScriptBlank(*p)) ++p;
  return p == end ? found : nullptr;
}

bool IsBlankLine(char16_t* line, char16_t* end) {
  for (char16_t* p = line; p < end; ++p) {
    if (!IsScriptBlank(*p)) return false;
  }
  return true;
}

// The "}" that balances the "{" at open, or the end of the text.
char16_t* MatchBrace(char16_t* open) {
  int depth = 0;
  for (char16_t* p = open; *p; ++p) {
    if (*p == u'{')
      ++depth;
    else if (*p == u'}' && --depth == 0)
      return p;
  }
  return EndOfText(open);
}

// Whether the value at value (its first character a "{") is rich text,
// passed over by its braces: it is when its line names a rich-text entry;
// when no entry exists for the line, when it begins as rich text does.
bool IsRichTextValue(CPropertyEntry* named, bool entriesKnown, const char16_t* value) {
  if (entriesKnown) return dynamic_cast<CRTFPropertyEntry*>(named) != nullptr;
  return std::u16string_view(value).starts_with(u"{\\rtf");
}

// Bounded writing into a caller's buffer that keeps one place for the NUL.
class ScriptWriter {
 public:
  ScriptWriter(char16_t* out, size_t room) : mPos(out), mLimit(room ? out + room - 1 : out) {}
  void Put(const char16_t* text) {
    while (*text && mPos < mLimit) *mPos++ = *text++;
  }
  void PutTabs(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) Put(CPropertyEntry::kIndentTab);
  }
  char16_t* Close(size_t room) {
    if (room) *mPos = 0;
    return mPos;
  }
  char16_t* Position() const { return mPos; }

 private:
  char16_t* mPos;
  char16_t* mLimit;
};

// One line in the ANSI code page (characters it lacks become "?").
void WriteEightBit(MFileUniv* file, const MString& line) {
  const int size = 2 * line.GetLength() + 1;
  std::string bytes(static_cast<size_t>(size) + 1, '\0');
  const int count = line.ExportASCII(bytes.data(), size, kWindowsCharacterSet);
  if (count > 0) file->FWrite(bytes.data(), count);
}

}  // namespace

// -- CPropertyEntry -------------------------------------------------------

uint32_t CPropertyEntry::GetScriptLength() {
  return GetIndentLength() + GetName().GetLength() + kEqualSignLength + GetValueString().GetLength() +
         kTerminatorLength;
}

char16_t* CPropertyEntry::CopyScript(char16_t* out, size_t room, message_action_t) {
  ScriptWriter writer(out, room);
  writer.PutTabs(mIndent);
  writer.Put(GetName());
  writer.Put(kEqualSign);
  writer.Put(GetValueString());
  writer.Put(kTerminator);
  return writer.Close(room);
}

// The tabs of the entry's depth.
static MString IndentText(uint32_t depth) {
  MString tabs;
  for (uint32_t i = 0; i < depth; ++i) tabs += CPropertyEntry::kIndentTab;
  return tabs;
}

void CPropertyEntry::ExpandAndCopy(MFileUniv* file) {
  // One write per line: the indent goes out with it.
  MString line = IndentText(mIndent);
  line += GetName();
  line += kEqualSign;
  line += GetValueString();
  line += kTerminator;
  WriteEightBit(file, line);
}

char16_t* CPropertyEntry::WriteIndent(char16_t* out) {
  for (uint32_t i = 0; i < mIndent; ++i) {
    for (const char16_t* tab = kIndentTab; *tab; ++tab) *out++ = *tab;
  }
  return out;
}

void CPropertyEntry::WriteIndent(MFileUniv* file) {
  if (mIndent > 0) WriteEightBit(file, IndentText(mIndent));
}

char16_t* CPropertyEntry::FindBlockEnd(char16_t* text) {
  char16_t* end = LineEnd(text);
  return *end ? end : nullptr;
}

char16_t* CPropertyEntry::TrimString(char16_t* text) {
  while (*text && IsTrimmed(*text)) ++text;
  char16_t* end = EndOfText(text);
  while (end > text && IsTrimmed(end[-1])) *--end = 0;
  return text;
}

char16_t* CPropertyEntry::PasteScript(char16_t* text, message_action_t target) {
  if (!sValidPaste) return nullptr;
  char16_t* end = FindBlockEnd(text);
  if (!end) {
    CMessageAction::Error(nullptr, u"Script parsing error: Cannot find terminator.", target);
    return EndOfText(text);
  }
  // Past the line end of the line the value ends on, never past the text.
  char16_t* next = NextLine(end);
  std::u16string copy(text, end);
  char16_t* value = TrimString(copy.data());
  if (mId == kElementNameId) {
    MString report;
    report.Format(u"Importing   %s", value);
    CMessageAction::Inform(nullptr, report, target);
  }
  SetValueString(value);
  if (mObject) mObject->MakeDirty(0);
  return next;
}

// -- CGroupPropertyEntry --------------------------------------------------

uint32_t CGroupPropertyEntry::GetScriptLength() {
  uint32_t length = CPropertyEntry::GetScriptLength();
  if (!mBlock) return length;
  length += GetIndentLength() + kBlockStartLength + kLineBreakLength;
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) length += child->GetScriptLength();
  return length + GetIndentLength() + kBlockEndLength + kLineBreakLength;
}

char16_t* CGroupPropertyEntry::CopyScript(char16_t* out, size_t room, message_action_t target) {
  char16_t* end = out + room;
  char16_t* pos = CPropertyEntry::CopyScript(out, room, target);
  if (!mBlock) return pos;
  ScriptWriter open(pos, static_cast<size_t>(end - pos));
  open.PutTabs(mIndent);
  open.Put(kBlockStart);
  open.Put(kLineBreak);
  pos = open.Close(static_cast<size_t>(end - pos));
  ExportMessage(target);
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) {
    pos = child->CopyScript(pos, static_cast<size_t>(end - pos), target);
  }
  ScriptWriter close(pos, static_cast<size_t>(end - pos));
  close.PutTabs(mIndent);
  close.Put(kBlockEnd);
  close.Put(kLineBreak);
  return close.Close(static_cast<size_t>(end - pos));
}

void CGroupPropertyEntry::ExpandAndCopy(MFileUniv* file) {
  Expand(true);
  CPropertyEntry::ExpandAndCopy(file);
  if (mBlock) {
    WriteEightBit(file, IndentText(mIndent) + kBlockStart + kLineBreak);
    ExportMessage(kMessageTargetExport);
    // The children leave the list at once (taking the first of a long
    // list one at a time would move the rest each time); each is
    // destroyed as soon as it is written.
    std::vector<CPropertyEntry*> children;
    CPropertyEntry* child = nullptr;
    for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) children.push_back(child);
    if (!children.empty()) mChildren.RemoveItemsAt(mChildren.GetCount(), 1);
    for (size_t i = 0; i < children.size(); ++i) {
      children[i]->ExpandAndCopy(file);
      delete children[i];
      children[i] = nullptr;
    }
    WriteEightBit(file, IndentText(mIndent) + kBlockEnd + kLineBreak);
  }
  Expand(false);
}

char16_t* CGroupPropertyEntry::FindBlockStart(char16_t* text) {
  for (char16_t* line = NextLine(text); *line; line = NextLine(line)) {
    char16_t* end = LineEnd(line);
    if (char16_t* brace = BraceOfLine(line, end, kBlockStart[0])) return brace;
    if (!IsBlankLine(line, end)) return nullptr;
  }
  return nullptr;
}

char16_t* CGroupPropertyEntry::FindBlockEnd(char16_t* text) {
  // The entries whose blocks enclose the current line (null where the
  // script names an entry that does not exist) and the entry named by the
  // last property line, which owns a block that opens next.
  std::vector<CGroupPropertyEntry*> groups{this};
  CPropertyEntry* named = nullptr;
  for (char16_t* line = NextLine(text); *line; line = NextLine(line)) {
    char16_t* end = LineEnd(line);
    if (BraceOfLine(line, end, kBlockStart[0])) {
      groups.push_back(dynamic_cast<CGroupPropertyEntry*>(named));
      named = nullptr;
      continue;
    }
    if (char16_t* brace = BraceOfLine(line, end, kBlockEnd[0])) {
      if (groups.size() == 1) return brace;
      groups.pop_back();
      named = nullptr;
      continue;
    }
    char16_t* eq = FindEqual(line, end);
    if (!eq) continue;
    std::u16string name(line, eq);
    CGroupPropertyEntry* group = groups.back();
    named = group ? group->FindPropertyEntry(TrimString(name.data())) : nullptr;
    char16_t* value = eq + 1;
    while (IsScriptBlank(*value)) ++value;
    if (*value == u'{' && IsRichTextValue(named, named != nullptr, value)) {
      char16_t* close = MatchBrace(value);
      if (!*close) return close;
      line = close;  // the rest of the line after the value
    }
  }
  return EndOfText(text);
}

char16_t* CGroupPropertyEntry::PasteScript(char16_t* text, message_action_t target) {
  if (!sValidPaste) return text;
  char16_t* open = FindBlockStart(text);
  if (!open) {
    CMessageAction::Error(nullptr, u"Script parsing error. Cannot find block.", target);
    return text;
  }
  char16_t* close = FindBlockEnd(open);
  char16_t* pos = NextLine(open);
  while (pos < close) {
    pos = ParseLine(pos, target);
    if (!pos) return nullptr;
  }
  // A child may have read past the block's end (a value whose own end lay
  // beyond it): go on from where it stopped.
  if (pos > close) return pos;
  return *close ? close + 1 : close;
}

char16_t* CPropertyEntry::FindLineEnd(char16_t* text) { return LineEnd(text); }
char16_t* CPropertyEntry::PastLineEnd(char16_t* text) { return SkipLineEnd(text); }

char16_t* CGroupPropertyEntry::ParseLine(char16_t* line, message_action_t target) {
  if (!sValidPaste) return nullptr;
  char16_t* term = LineEnd(line);
  char16_t* eq = FindEqual(line, term);
  if (!eq) return SkipLineEnd(term);
  std::u16string name(line, eq);
  CPropertyEntry* child = FindPropertyEntry(TrimString(name.data()));
  if (child) return child->PasteScript(eq + 1, target);
  // A line that names no row is passed over; a rich-text value on it is
  // passed over whole, as the block's end was found.
  char16_t* value = eq + 1;
  while (IsScriptBlank(*value)) ++value;
  if (*value == u'{' && IsRichTextValue(nullptr, false, value)) {
    char16_t* close = MatchBrace(value);
    return *close ? NextLine(close) : close;
  }
  return SkipLineEnd(term);
}

CPropertyEntry* CGroupPropertyEntry::FindPropertyEntry(const char16_t* name) {
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) {
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

// -- CObjectPropertyEntry -------------------------------------------------

char16_t* CObjectPropertyEntry::PasteScript(char16_t* text, message_action_t target) {
  if (!sValidPaste) return nullptr;
  if (!mObject && mParent) {
    if (CPropertyObject* created = mParent->CreateMaybeObject(mId)) {
      Expand(false);
      SetObject(created);
      ExpandAll();
    }
  }
  return CGroupPropertyEntry::PasteScript(text, target);
}

// -- CRTFPropertyEntry ----------------------------------------------------

char16_t* CRTFPropertyEntry::FindBlockEnd(char16_t* text) {
  char16_t* end = LineEnd(text);
  char16_t* value = text;
  while (value < end && IsScriptBlank(*value)) ++value;
  if (value == end || *value != u'{') return *end ? end : nullptr;
  char16_t* close = MatchBrace(value);
  return *close ? close + 1 : close;
}
