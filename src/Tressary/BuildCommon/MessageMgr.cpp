// CMessageMgr and CMessageUnit: see MessageMgr.h.
#include "MessageMgr.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "File.h"

namespace {

// Queues coded messages in a linked list, writes them to a text file and reads such files back.
// The operations that lock take the mutex once and then call the Locked helpers, which take no
// lock themselves: the mutex is not recursive, so a helper may not call a locking method. Units
// keep the order in which they were added. Writing leaves the list as it is, so two appending
// writes with no clear between them repeat the same lines. The free functions pass their calls to
// one shared instance.
constexpr int kReadLineSize = 4096;

// The open mode of WriteTo's mode text; false for a mode it refuses.
bool OpenModeOf(const char16_t* mode, MFile::file_open_t& openMode) {
  // A null mode becomes an empty view, which matches no mode below and is refused.
  const std::u16string_view m = mode ? std::u16string_view(mode) : std::u16string_view();
  if (m == std::u16string_view(u"a"))
    openMode = MFile::kEndText;
  else if (m == std::u16string_view(u"r"))
    openMode = MFile::kReadText;
  else if (m == std::u16string_view(u"w"))
    openMode = MFile::kCreateText;
  else if (m == std::u16string_view(u"rw"))
    openMode = MFile::kReadWriteBinary;
  else
    return false;
  return true;
}

}  // namespace

CMessageUnit::~CMessageUnit() = default;

void CMessageUnit::SetText(const char16_t* newText) {
  // Each message has to end on its own line in the file, so "done\n\n" is stored as "done". A text
  // of line feeds alone becomes empty.
  std::u16string_view view = newText ? std::u16string_view(newText) : std::u16string_view();
  while (!view.empty() && view.back() == u'\n') view.remove_suffix(1);
  text = MString(view);
}

const char16_t* CMessageMgr::ClassOfCode(int code) {
  switch (code) {
    case kError:
      return u"Error:";
    case kWarning:
    case kNotice:
      return u"Warning:";
    case kInformation:
      return u"Information:";
    case kPlain:
      return u" ";
    default:
      return nullptr;
  }
}

CMessageMgr::~CMessageMgr() { ClearLocked(); }

int CMessageMgr::AddLocked(int code, const char16_t* text) {
  CMessageUnit* unit = new (std::nothrow) CMessageUnit();
  if (!unit) return -1;
  unit->SetCode(code);
  unit->SetText(text);
  // tail is null exactly while the list is empty, so it decides whether the unit is linked behind
  // another or becomes the head.
  if (tail)
    tail->SetNext(unit);
  else
    head = unit;
  tail = unit;
  return 0;
}

void CMessageMgr::ClearLocked() {
  for (CMessageUnit* unit = head; unit;) {
    // The link is read before the delete, since it lives inside the unit.
    CMessageUnit* next = unit->GetNextUnit();
    delete unit;
    unit = next;
  }
  // Both ends are reset together; a tail left behind would make the next AddLocked link onto a
  // deleted unit.
  head = tail = nullptr;
}

int CMessageMgr::WriteLocked(const char16_t* newPath, const char16_t* mode) {
  // The new path is kept even when the mode is refused or the file does not open.
  if (newPath) path = newPath;
  if (path.IsEmpty()) {
    const std::string modeText = MString::ToUtf8(mode ? mode : u"");
    std::fprintf(stderr, "Message File Path is not set!!( CMessageMgr :: WriteTo() wmode<%s> \n",
                 modeText.c_str());
    return -1;
  }
  MFile::file_open_t openMode = MFile::kReadText;
  if (!OpenModeOf(mode, openMode)) return -1;
  MFileUniv file;
  const int opened = file.FOpen(path, openMode);
  if (opened < 0) return opened;
  for (const CMessageUnit* unit = head; unit; unit = unit->GetNextUnit()) {
    MString line;
    line.Format(u"%d \"%s\" \n", unit->GetCode(), unit->GetText());
    const int written = file.FPutts(line);
    if (written < 0) {
      file.FClose();
      return written;
    }
  }
  file.FClose();
  return 0;
}

int CMessageMgr::AddMessage(int code, const char16_t* text) {
  std::lock_guard<std::mutex> lock(mutex);
  return AddLocked(code, text);
}

int CMessageMgr::AppendMessagesTo(const char16_t* newPath) { return WriteTo(newPath, u"a"); }

int CMessageMgr::ClearMessages() {
  std::lock_guard<std::mutex> lock(mutex);
  ClearLocked();
  return 0;
}

int CMessageMgr::SetMsgFilePath(const char16_t* newPath) {
  if (!newPath) {
    std::fputs("pFilePath is NULL!! (CMessageMgr :: SetMsgFilePath()) \n", stderr);
    return -1;
  }
  std::lock_guard<std::mutex> lock(mutex);
  path = newPath;
  return 0;
}

MString CMessageMgr::GetMsgFilePath() const {
  std::lock_guard<std::mutex> lock(mutex);
  return path;
}

int CMessageMgr::WriteTo(const char16_t* newPath, const char16_t* mode) {
  std::lock_guard<std::mutex> lock(mutex);
  return WriteLocked(newPath, mode);
}

int CMessageMgr::ReadFrom(const char16_t* newPath) {
  std::lock_guard<std::mutex> lock(mutex);
  if (newPath) path = newPath;
  if (path.IsEmpty()) {
    std::fputs("Message File Path is not set!!( CMessageMgr :: ReadFrom() \n", stderr);
    return -1;
  }
  MFileUniv file;
  const int opened = file.FOpen(path, MFile::kReadText);
  if (opened < 0) return opened;
  std::u16string line(kReadLineSize, u'\0');
  while (file.FGetts(line.data(), kReadLineSize) == 0) {
    const char16_t first = line[0];
    if (first == 0 || first == u'\n' || first == u' ' || first == u'#') continue;
    // The view ends at the first zero, so what a longer earlier line left in the reused buffer is
    // not searched.
    const std::u16string_view view(line.c_str());
    const size_t open = view.find(u'"');
    if (open == std::u16string_view::npos) continue;
    const size_t close = view.find(u'"', open + 1);
    if (close == std::u16string_view::npos) continue;
    const MString text(view.substr(open + 1, close - open - 1));
    // The number in front of the text is not read back, and units already in the list stay ahead
    // of the new ones.
    const int added = AddLocked(0, text);
    if (added < 0) {
      file.FClose();
      return added;
    }
  }
  file.FClose();
  return 0;
}

int CMessageMgr::ReportTo(int code, const char16_t* text, const char16_t* reportPath) {
  std::lock_guard<std::mutex> lock(mutex);
  int result = AddLocked(code, text);
  // The second character may be read only because the first was found not to be the terminator.
  if (result == 0 && reportPath && reportPath[0] != 0 && reportPath[1] != 0) {
    result = WriteLocked(reportPath, u"a");
  }
  // Runs after a failed add or write as well, and also drops units that earlier AddMessage calls
  // left in the list.
  ClearLocked();
  return result;
}

int CMessageMgr::GetCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  int count = 0;
  for (const CMessageUnit* unit = head; unit; unit = unit->GetNextUnit()) ++count;
  return count;
}

CMessageMgr& GetMessageMgr() {
  // A local static is initialised once, even when several threads make the first call together.
  static CMessageMgr instance;
  return instance;
}

int AddMessage(int code, const char16_t* text) { return GetMessageMgr().AddMessage(code, text); }
int AppendMessagesTo(const char16_t* path) { return GetMessageMgr().AppendMessagesTo(path); }
int ClearMessages() { return GetMessageMgr().ClearMessages(); }
int SetMsgFilePath(const char16_t* path) { return GetMessageMgr().SetMsgFilePath(path); }
int WriteTo(const char16_t* path, const char16_t* mode) { return GetMessageMgr().WriteTo(path, mode); }
int ReadFrom(const char16_t* path) { return GetMessageMgr().ReadFrom(path); }
int ReportMessageTo(int code, const char16_t* text, const char16_t* path) {
  return GetMessageMgr().ReportTo(code, text, path);
}
