// Multi-part files: the part list, the info file, and reading, writing and
// seeking across parts.
#include "MFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MStringList.h"
#include "TransferEvent.h"
#include "UStringUtils.h"

namespace {

// The header, whose first 19 characters mark an info file.
constexpr char kInfoHeader[] = "# Quillmark c_files ";
// One less than the header's length: the final space is left out of the comparison, as only the
// part up to "c_files" has to match.
constexpr size_t kInfoMark = 19;
// Part names are the info path, this suffix, a dot and a number; AppendNewPart and
// DoSwitchToInfoFile build them and IsOwnPart recognises them.
constexpr char16_t kPartSuffix[] = u".cfx";
// Lines are read up to this many characters.
constexpr int32_t kLineRoom = 2048;

// The mode for opening a part again during a seek. Repeating a create mode would start the part
// anew and lose what was written, so create modes turn into the matching end modes; modes not
// listed are kept.
MFile::file_open_t ReopenMode(MFile::file_open_t mode) {
  switch (mode) {
    case MFile::kCreateBinary:
    case MFile::kCreateBinaryToo:
    case MFile::kEndBinary:
    case MFile::kEndBinaryToo:
      return MFile::kEndBinaryToo;
    case MFile::kCreateText:
    case MFile::kEndText:
      return MFile::kEndText;
    default:
      return mode;
  }
}

// An empty path counts as a failure without asking the system; status is to be used only after
// true.
bool StatPath(const MString& path, struct stat& status) {
  return !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &status) == 0;
}

// The info file's text of one line: ANSI code page, CR LF at the end. An
// empty result means the text has characters the code page lacks (the line
// would name another file).
std::string InfoLine(const MString& text) {
  std::string bytes = UStringUtils::TtoA(text.c_str());
  if (UStringUtils::AtoT(bytes.c_str()) != text) return std::string();
  return bytes + "\r\n";
}

int32_t WriteInfo(const MString& infoPath, MFile::file_open_t mode, const std::string& bytes) {
  // InfoLine gives an empty string for a path the code page cannot hold; refusing here comes
  // before the info file is opened, so it is left untouched.
  if (bytes.empty()) return -1;
  MFileUniv file;
  if (file.FOpen(infoPath.c_str(), mode) != 0) return -1;
  const int32_t result = file.FPuts(bytes.c_str());
  file.FClose();
  return result < 0 ? -1 : 0;
}

// Reads the part list of the info file at held into holders (owned by
// the caller); isInfo tells whether held is an info file at all. -1 when
// the file cannot be read or its list is refused (a line too long, too
// many parts); holders is then empty.
int32_t ReadMFilesInfoParts(const MString& held, std::vector<MFileSpecWin*>& holders, bool& isInfo) {
  isInfo = false;
  struct stat st {};
  // A missing file is no error: it returns 0 with isInfo false, so FOpen can go on and create it
  // as a plain file.
  if (!StatPath(held, st)) return 0;
  MFileUniv reader;
  if (reader.FOpen(held.c_str(), MFile::kReadText) != 0) return -1;
  char line[kLineRoom];
  isInfo = reader.FGets(line, kLineRoom) == 0 && std::strncmp(line, kInfoHeader, kInfoMark) == 0;
  if (!isInfo) return 0;
  // Reading starts over from the top; the loop meets the header again and drops it as a line
  // beginning with '#'.
  reader.FSeek64(0, MFile::kSeekStart);
  bool failed = false;
  while (!failed && reader.FGets(line, kLineRoom) == 0) {
    size_t length = std::strlen(line);
    // The last line may lack its newline and still counts; only one that fills all 2047 characters
    // without a newline is taken as too long.
    const bool whole = length > 0 && line[length - 1] == '\n';
    // A line longer than the room would turn into two part names.
    if (!whole && length == static_cast<size_t>(kLineRoom - 1)) failed = true;
    if (failed || line[0] == '#') continue;
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    if (length == 0) continue;  // blank lines name nothing
    // Too many parts refuse the whole list, since a shortened one would give wrong sizes and
    // offsets.
    if (holders.size() == static_cast<size_t>(MFiles::kMaxParts)) {
      failed = true;
      continue;
    }
    line[length] = 0;
    MString partPath = UStringUtils::AtoT(line);
    partPath.ChangeChar(u'\\', u'/');  // written on Windows
    holders.push_back(new MFileSpecWin(partPath));
  }
  reader.FClose();
  if (!failed) return 0;
  // The holders are deleted here on failure, so a caller that gets -1 has nothing to release.
  for (MFileSpecWin* holder : holders) delete holder;
  holders.clear();
  return -1;
}

}  // namespace

MFiles::MFiles() : mParts(), mInfoFileNames(new MStringList) {}

MFiles::~MFiles() {
  FClose();
  DeleteAll();
  delete mInfoFileNames;
}

// The array stores pointers, so GetItemPtr yields the address of a pointer, which is read once
// more to reach the spec. Numbers outside 1..count give null.
MFileSpecWin* MFiles::Part(int32_t number) const {
  void* const* item = static_cast<void* const*>(mParts.GetItemPtr(number));
  return item ? static_cast<MFileSpecWin*>(*item) : nullptr;
}

void MFiles::DeleteAll() {
  // The array does not own what its items point to, so the specs are deleted before the pointers
  // to them are removed.
  for (int32_t i = 1; i <= mParts.GetCount(); ++i) delete Part(i);
  if (mParts.GetCount() > 0) mParts.RemoveItemsAt(mParts.GetCount(), 1);
}

// mCurrentPart counts from 1 and is -1 while nothing is open, which is why the methods test it
// before they touch mPart.
MFileSpecWin* MFiles::GetFileName() { return mCurrentPart > 0 ? Part(mCurrentPart) : nullptr; }

MString MFiles::GetFilePath() { return mCurrentPart > 0 ? mPart.GetFilePath() : MFile::GetFilePath(); }

int32_t MFiles::SetInfoFilesNameList(MStringList* names) {
  if (names) mInfoFileNames->AddList(names);
  return 0;
}

// Tells whether a path has a name this set would give a part. For the info path "/a/clip",
// "/a/clip.cfx.12" passes, while "/a/clip.cfx." (no digit) and "/a/clip.cfx.1b" do not. FDelete
// relies on it to spare files that an info file merely lists.
bool MFiles::IsOwnPart(const MString& path) const {
  if (mInfoPath.IsNull()) return false;
  const std::u16string prefix = std::u16string(mInfoPath.GetFilePath().view()) + kPartSuffix + u".";
  const std::u16string_view text = path.view();
  if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix) return false;
  return std::all_of(text.begin() + static_cast<ptrdiff_t>(prefix.size()), text.end(),
                     [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// --- Opening and closing -------------------------------------------------------------

int32_t MFiles::FOpen(const char16_t* path, file_open_t mode) {
  mFileSpec.SetFilePathName(path);
  return FOpen(mode);
}

int32_t MFiles::FOpen(file_open_t mode) {
  FClose();
  // An end of 0 means the bounds of the current part are not known yet; FReadOverlapped works them
  // out on its first call.
  mCurrentPartEnd = 0;
  mCurrentPartSize = 0;
  LList list;
  std::vector<MFileSpecWin*> holders;
  const MString held = mFileSpec.GetFilePath();
  bool isInfo = false;
  if (ReadMFilesInfoParts(held, holders, isInfo) != 0) return -1;
  if (isInfo) {
    mInfoPath.SetFilePath(held);
  } else {
    holders.push_back(new MFileSpecWin(held));
    // The empty info path is the mark of a plain file: FWrite and SeekFromStart test it to decide
    // on the switch to an info file, FDelete to decide what to remove.
    mInfoPath.SetFilePath(u"");  // a plain single file
  }
  for (MFileSpecWin* holder : holders) {
    // InsertItemsAt copies bytes from the address it is given, so it needs the address of a
    // variable holding the pointer, not the pointer itself.
    void* item = holder;
    list.InsertItemsAt(1, LArray::kLastIndex, &item);
  }
  const int32_t result = FOpen(list, mode);
  // The overload copied each spec into mParts, so these are deleted whether or not the opening
  // worked.
  for (MFileSpecWin* holder : holders) delete holder;
  return result;
}

// Loads the part list without opening a part. mCurrentPart stays at -1, so reads, writes and seeks
// are refused, while the sizes, FStat and FDelete can work from the list. A plain file or an empty
// list is a failure.
int32_t MFiles::OpenInfoOnly(const char16_t* path) {
  FClose();
  mFileSpec.SetFilePathName(path);
  const MString held = mFileSpec.GetFilePath();
  std::vector<MFileSpecWin*> holders;
  bool isInfo = false;
  if (ReadMFilesInfoParts(held, holders, isInfo) != 0 || !isInfo || holders.empty()) {
    for (MFileSpecWin* holder : holders) delete holder;
    return -1;
  }
  mInfoPath.SetFilePath(held);
  for (MFileSpecWin* holder : holders) {
    void* item = holder;  // the list owns it now
    mParts.InsertItemsAt(1, LArray::kLastIndex, &item);
  }
  return 0;
}

// Copies the specs, so the caller keeps its own. The list passed must not be mParts, which FClose
// empties before the copying starts. Only the first part is opened; the others follow when a read,
// write or seek reaches them.
int32_t MFiles::FOpen(LList& parts, file_open_t mode) {
  FClose();
  for (int32_t i = 1; i <= parts.GetCount(); ++i) {
    void* item = nullptr;
    // Null entries are skipped, and the parts after them move up in number.
    if (!parts.FetchItemAt(i, &item) || !item) continue;
    void* copy = new MFileSpecWin(*static_cast<MFileSpecWin*>(item));
    mParts.InsertItemsAt(1, LArray::kLastIndex, &copy);
  }
  mCurrentPartEnd = 0;
  mCurrentPartSize = 0;
  if (mParts.GetCount() == 0 || mPart.FOpen(*Part(1), mode) != 0) {
    DeleteAll();
    return -1;
  }
  // Both fields must be set before the seek below: FSeek64 refuses a current part under 1 and
  // derives its reopening mode from mOpenMode.
  mCurrentPart = 1;
  mOpenMode = mode;
  if (mode == kEndBinary || mode == kEndBinaryToo || mode == kEndText) {
    if (FSeek64(0, kSeekEnd) < 0) {
      FClose();
      return -1;
    }
  }
  return 0;
}

// Closing also forgets the part list, but mInfoPath is kept; ChangeAllFilesDirectory still needs
// it after its own FClose.
void MFiles::FClose() {
  mPart.FClose();
  mCurrentPart = -1;
  DeleteAll();
}

// Works from the loaded list, so it has to be called while the set is open or after OpenInfoOnly;
// after FClose the list is empty and no part is removed. The info file goes last.
int32_t MFiles::FDelete() {
  mPart.FClose();
  mCurrentPart = -1;
  const bool plain = mInfoPath.IsNull();
  for (int32_t i = 1; i <= mParts.GetCount(); ++i) {
    const MString& path = Part(i)->GetFilePath();
    // Only what this set made (or its own plain file) goes.
    if (plain || IsOwnPart(path)) ::unlink(path.ToUtf8().c_str());
  }
  DeleteAll();
  if (!plain) ::unlink(mInfoPath.GetFilePath().ToUtf8().c_str());
  return 0;
}

// The old part is closed before the new one is looked up, so after a failure no part is open.
// Callers that need a certain position in the new part seek there themselves.
int32_t MFiles::OpenPart(int32_t number, file_open_t mode) {
  mPart.FClose();
  MFileSpecWin* holder = Part(number);
  if (!holder) return -1;
  mCurrentPart = number;
  return mPart.FOpen(*holder, mode);
}

// --- Reading and writing -----------------------------------------------------------

int32_t MFiles::FRead(char* buffer, int32_t count) {
  if (mCurrentPart < 1) return -1;
  if (count <= 0) return 0;
  int32_t got = 0;
  for (;;) {
    const int32_t n = mPart.FRead(buffer + got, count - got);
    if (n < 0) return n;
    got += n;
    // A short read means this part is used up. With 2 bytes left in part 1 and 5 wanted, the loop
    // takes 2, opens part 2 and takes 3. In the last part the short count is returned as it is.
    if (got == count || mCurrentPart >= GetFileNum()) return got;
    if (const int32_t result = OpenPart(mCurrentPart + 1, mOpenMode); result != 0) return result;
  }
}

// Only names the new part in the info file and the list; the file itself appears when the caller
// opens it. The number is the part count before the insertion, so a set holding just ".cfx.0" gets
// ".cfx.1" next.
int32_t MFiles::AppendNewPart() {
  MString name;
  name.Format(u"%s%s.%d", mInfoPath.GetFilePath(), kPartSuffix, GetFileNum());
  MFileSpecWin holder(name);
  // The info file comes first: if the line cannot be written, the list in memory stays as it was.
  if (const int32_t result = AddToInfoFile(holder); result != 0) return result;
  void* item = new MFileSpecWin(holder);
  mParts.InsertItemsAt(1, LArray::kLastIndex, &item);
  return 0;
}

int32_t MFiles::FWrite(const char* buffer, int32_t count) {
  if (mCurrentPart < 1 || count < 0) return -1;
  const int64_t position = PartPosition();
  if (position < 0) return -1;
  if (position + count <= mPartLimit) return mPart.FWrite(buffer, count);

  // A part already beyond the limit takes nothing more.
  const int32_t first = static_cast<int32_t>(std::max<int64_t>(0, mPartLimit - position));
  // With a limit of 100, a position of 90 and 25 bytes to write, first is 10 and the other 15 go
  // to the next part.
  const int32_t head = mPart.FWrite(buffer, first);
  if (head < 0) return head;
  // Closed before DoSwitchToInfoFile may rename the file.
  mPart.FClose();
  const int32_t next = mCurrentPart + 1;
  if (next > GetFileNum()) {
    // A plain file that outgrows the limit becomes part 0 of a set. This has to come before
    // AppendNewPart, which builds the new name from mInfoPath.
    if (mInfoPath.IsNull()) {
      if (const int32_t result = DoSwitchToInfoFile(); result != 0) return result;
    }
    if (const int32_t result = AppendNewPart(); result != 0) return result;
  }
  if (const int32_t result = OpenPart(next, mOpenMode); result != 0) return result;
  const int32_t tail = mPart.FWrite(buffer + first, count - first);
  if (tail < 0) return tail;
  return first + tail;
}

int32_t MFiles::FGets(char* buffer, int32_t n) {
  if (mCurrentPart < 1) return -1;
  int32_t result = mPart.FGets(buffer, n);
  // -1 is taken as the end of this part, and the loop passes over parts that yield nothing. A line
  // that runs across two parts comes back in two calls.
  while (result == -1 && mCurrentPart < GetFileNum()) {
    if (OpenPart(mCurrentPart + 1, mOpenMode) != 0) return -1;
    result = mPart.FGets(buffer, n);
  }
  return result;
}

int32_t MFiles::FGetts(char16_t* buffer, int32_t n) {
  if (mCurrentPart < 1) return -1;
  int32_t result = mPart.FGetts(buffer, n);
  while (result == -1 && mCurrentPart < GetFileNum()) {
    if (OpenPart(mCurrentPart + 1, mOpenMode) != 0) return -1;
    result = mPart.FGetts(buffer, n);
  }
  return result;
}

// Text goes whole into the current part; the limit that FWrite applies is not checked here.
int32_t MFiles::FPuts(const char* text) { return mCurrentPart < 1 ? -1 : mPart.FPuts(text); }
int32_t MFiles::FPutts(const char16_t* text) { return mCurrentPart < 1 ? -1 : mPart.FPutts(text); }

// --- Positions ---------------------------------------------------------------------

int64_t MFiles::PartPosition() {
  if (mPart.IsHandleMode()) return 0;
  return mPart.FSeek64(0, kSeekCurrent);
}

int64_t MFiles::PartSize() {
  struct stat st {};
  return mPart.FStat(st) == 0 ? st.st_size : -1;
}

// Adds the sizes of parts 1 to number - 1, so 0 for the first part. The sizes come from the paths,
// so those parts need not be open; if one cannot be found the result is -1, because no later
// offset could be computed.
int64_t MFiles::SizeOfPartsBefore(int32_t number) const {
  int64_t total = 0;
  for (int32_t i = 1; i < number; ++i) {
    struct stat st {};
    if (!StatPath(Part(i)->GetFilePath(), st)) return -1;
    total += st.st_size;
  }
  return total;
}

// Sets the length by moving to it and ending the file there, so the position is left at the new
// end; SeekFromStart uses that as its result.
int32_t MFiles::SetPartLength(MFileUniv& file, int64_t length) {
  if (file.FSeek64(length, kSeekStart) != length) return -1;
  return file.FSetEndOfFile();
}

int64_t MFiles::FTell64(int64_t& position) {
  if (mCurrentPart < 1) return -1;
  const int64_t before = SizeOfPartsBefore(mCurrentPart);
  const int64_t inside = PartPosition();
  if (before < 0 || inside < 0) return -1;
  position = before + inside;
  return position;
}

int32_t MFiles::FTell(int32_t& position) {
  int64_t whole = 0;
  // An offset beyond 32 bits is refused rather than cut short, and position is then left alone.
  if (FTell64(whole) < 0 || whole > INT32_MAX) return -1;
  position = static_cast<int32_t>(whole);
  return position;
}

int32_t MFiles::FSeek(int32_t offset, file_seek_t origin) {
  const int64_t result = FSeek64(offset, origin);
  // The seek has already taken place when a result above INT32_MAX is turned into -1.
  return (result < 0 || result > INT32_MAX) ? -1 : static_cast<int32_t>(result);
}

int64_t MFiles::FSeek64(int64_t offset, file_seek_t origin) {
  if (mCurrentPart < 1) return -1;
  const file_open_t reopen = ReopenMode(mOpenMode);
  if (origin == kSeekEnd) {
    if (mCurrentPart != GetFileNum()) {
      if (const int32_t result = OpenPart(GetFileNum(), reopen); result != 0) return result;
    }
    const int64_t before = SizeOfPartsBefore(mCurrentPart);
    const int64_t size = PartSize();
    if (before < 0 || size < 0) return -1;
    // The target lies before the last part. With parts of 100 and 30 bytes, an offset of -50
    // becomes 80 from the start; -10 would stay in the last part and give 120.
    if (offset < -size) return SeekFromStart(before + size + offset, reopen);
    const int64_t inside = mPart.FSeek64(offset, kSeekEnd);
    return inside < 0 ? -1 : before + inside;
  }
  if (origin != kSeekStart) {
    const int64_t before = SizeOfPartsBefore(mCurrentPart);
    const int64_t inside = PartPosition();
    const int64_t size = PartSize();
    if (before < 0 || inside < 0 || size < 0) return -1;
    const int64_t target = inside + offset;
    // Within the current part it moves there; otherwise the walk from the
    // start finds the part.
    if (target >= 0 && (target <= size || mCurrentPart == GetFileNum())) {
      // A target past the end gets here only in the last part, and is handed to the file without
      // making new parts.
      const int64_t moved = mPart.FSeek64(target, kSeekStart);
      return moved < 0 ? -1 : before + moved;
    }
    // A negative target reaches back into earlier parts: 100 bytes before this part and a target
    // of -20 give 80. A sum below 0 is refused by SeekFromStart.
    return SeekFromStart(before + target, reopen);
  }
  return SeekFromStart(offset, reopen);
}

// Walks the parts from the first, with base as the total size of those already passed. An offset
// past the end of the set makes the set grow to reach it, with new parts where the limit requires
// them.
int64_t MFiles::SeekFromStart(int64_t offset, file_open_t reopen) {
  if (offset < 0) return -1;
  if (mCurrentPart != 1) {
    if (const int32_t result = OpenPart(1, reopen); result != 0) return result;
  }
  int64_t base = 0;
  for (;;) {
    int64_t size = PartSize();
    if (size < 0) return -1;
    // An offset exactly at the end of a part stays there instead of moving to the start of the
    // next; FRead crosses over by itself.
    if (offset - base <= size) {
      const int64_t inside = mPart.FSeek64(offset - base, kSeekStart);
      return inside == offset - base ? base + inside : -1;
    }
    if (mCurrentPart == GetFileNum()) {
      if (offset - base <= mPartLimit) {
        return SetPartLength(mPart, offset - base) == 0 ? offset : -1;
      }
      // With a limit of 100, one part of 40 bytes and an offset of 250, the part grows to 100 and
      // new parts of 100 and 50 follow. The walk then goes on through them to position 50 of the
      // third.
      if (SetPartLength(mPart, mPartLimit) != 0) return -1;
      // The size read above is out of date now, and base is advanced by it below.
      size = mPartLimit;
      if (mInfoPath.IsNull() && DoSwitchToInfoFile() != 0) return -1;
      int64_t remaining = offset - base - mPartLimit;
      while (remaining > 0) {
        if (AppendNewPart() != 0) return -1;
        MFileUniv created;
        if (created.FOpen(*Part(GetFileNum()), kCreateBinaryToo) != 0) return -1;
        const int64_t length = std::min(remaining, mPartLimit);
        if (SetPartLength(created, length) != 0) return -1;
        // Closed here because the walk opens the part again through OpenPart; the reopening mode
        // keeps the length just set.
        created.FClose();
        remaining -= length;
      }
    }
    base += size;
    if (const int32_t result = OpenPart(mCurrentPart + 1, reopen); result != 0) return result;
  }
}

// --- The info file ----------------------------------------------------------------

int32_t MFiles::DoSwitchToInfoFile() {
  MFileSpecWin* last = Part(GetFileNum());
  if (!last) return -1;
  // Kept as a copy, because the spec takes the new name below while the old one becomes the info
  // file's path.
  const MString single = last->GetFilePath();
  MString renamed;
  renamed.Format(u"%s%s.0", single, kPartSuffix);
  const std::string target = renamed.ToUtf8();
  ::unlink(target.c_str());
  // The rename must come before NewInfo, which refuses to write over an existing file that is not
  // an info file.
  if (::rename(single.ToUtf8().c_str(), target.c_str()) != 0) return -1;
  last->SetFilePath(renamed);
  if (const int32_t result = NewInfo(MFileSpecWin(single)); result != 0) return result;
  for (int32_t i = 1; i <= GetFileNum(); ++i) {
    if (const int32_t result = AddToInfoFile(*Part(i)); result != 0) return result;
  }
  return 0;
}

int32_t MFiles::NewInfo(const MFileSpecWin& spec) {
  if (spec.IsNull()) return -1;
  struct stat st {};
  if (StatPath(spec.GetFilePath(), st) && !IsQuillmarkMFiles(spec.GetFilePath())) return -1;
  if (const int32_t result = WriteInfo(spec.GetFilePath(), kCreateText, std::string(kInfoHeader) + "\r\n");
      result != 0) {
    return result;
  }
  // Set only once the header is written, so a failure leaves the previous info path in place.
  mInfoPath = spec;
  return 0;
}

int32_t MFiles::AddToInfoFile(const MFileSpecWin& part) {
  if (mInfoPath.IsNull()) return -1;
  struct stat st {};
  if (!StatPath(mInfoPath.GetFilePath(), st)) {
    // Passes a copy, since NewInfo assigns its argument to mInfoPath itself.
    if (const int32_t result = NewInfo(MFileSpecWin(mInfoPath)); result != 0) return result;
  }
  return WriteInfo(mInfoPath.GetFilePath(), kEndText, InfoLine(part.GetFilePath()));
}

// Adds a path to the info file only; mParts is not changed. Without an info path, the first part's
// path plus ".cfx" is used.
int32_t MFiles::AddVideoFile(const MFileSpecWin& part) {
  if (mInfoPath.IsNull()) mInfoPath.SetFilePath(part.GetFilePath() + MString(kPartSuffix));
  // The first call starts the info file afresh, later ones append. The counter rises only after a
  // line is written, so a failed first call begins with the header again.
  if (mAddedParts == 0) {
    const std::string header = std::string(kInfoHeader) + " \r\n";
    if (const int32_t result = WriteInfo(mInfoPath.GetFilePath(), kCreateText, header); result != 0) {
      return result;
    }
  }
  if (const int32_t result = WriteInfo(mInfoPath.GetFilePath(), kEndText, InfoLine(part.GetFilePath()));
      result != 0) {
    return result;
  }
  ++mAddedParts;
  return 0;
}

int32_t MFiles::ChangeAllFilesDirectory(const char16_t* folder) {
  // The whole new text first: a part path the info file cannot hold
  // leaves the old file as it was.
  const MString base = AddDirectorySeparator(folder, true, 1);
  std::string text = std::string(kInfoHeader) + "\r\n";
  for (int32_t i = 1; i <= GetFileNum(); ++i) {
    const std::string line = InfoLine(base + Part(i)->GetFilePath());
    if (line.empty()) return -1;
    text += line;
  }
  // Must wait until the text is built, because FClose empties the part list that the loop reads.
  FClose();
  if (mInfoPath.IsNull()) return -1;
  struct stat st {};
  if (StatPath(mInfoPath.GetFilePath(), st) && !IsQuillmarkMFiles(mInfoPath.GetFilePath())) {
    return -1;
  }
  // Replaced whole: written beside it, then renamed over it.
  const MString temporary = mInfoPath.GetFilePath() + MString(u".new");
  if (WriteInfo(temporary, kCreateText, text) != 0) {
    ::unlink(temporary.ToUtf8().c_str());
    return -1;
  }
  // Both names are in the same folder, so the rename replaces the old list in one step; until then
  // the old file is intact.
  if (::rename(temporary.ToUtf8().c_str(), mInfoPath.GetFilePath().ToUtf8().c_str()) != 0) {
    ::unlink(temporary.ToUtf8().c_str());
    return -1;
  }
  return 0;
}

// --- Sizes and status --------------------------------------------------------------

int64_t MFiles::GetSize() {
  int64_t total = 0;
  for (int32_t i = 1; i <= GetFileNum(); ++i) {
    // A separate file object for each part, so the current part and its position are not
    // disturbed.
    MFileUniv part;
    if (part.FOpen(*Part(i), kReadBinary) != 0) return -1;
    const int64_t size = part.GetSize();
    if (size < 0) return -1;
    total += size;
  }
  return total;
}

int64_t MFiles::FGetFileSize() {
  int64_t total = 0;
  for (int32_t i = 1; i <= GetFileNum(); ++i) {
    struct stat st {};
    if (!StatPath(Part(i)->GetFilePath(), st)) return -1;
    total += st.st_size;
  }
  return total;
}

int32_t MFiles::FStat(struct stat& status) {
  if (GetFileNum() == 0) return -1;
  int64_t total = 0;
  for (int32_t i = 1; i <= GetFileNum(); ++i) {
    if (!StatPath(Part(i)->GetFilePath(), status)) return -1;
    total += status.st_size;
  }
  // The caller gets the total size; the other fields are those of the last part.
  status.st_size = total;
  return 0;
}

int32_t MFiles::FStat(const char16_t* path, struct stat& status) {
  // Refused while a part is open, because FOpen would close the current set.
  if (mCurrentPart > 0 || !path) return -1;
  if (const int32_t result = FOpen(path, kReadBinary); result != 0) return result;
  const int32_t result = FStat(status);
  FClose();
  return result;
}

int32_t MFiles::FStat(const MFileSpecWin& spec, struct stat& status) {
  return FStat(spec.GetFilePath().c_str(), status);
}

bool MFiles::FileExist(const char16_t* path) {
  // A temporary set keeps this object's state out of it. For an info file the answer is true only
  // if the first part opens and each listed part is found.
  MFiles set;
  struct stat st {};
  return set.FStat(path, st) == 0;
}

bool MFiles::IsQuillmarkMFiles(const MString& path) { return ::IsQuillmarkMFiles(MFileSpecWin(path)) == 1; }

int32_t IsQuillmarkMFiles(const MFileSpecWin& spec) {
  if (!spec.FileExist()) return 0;
  MFileUniv file;
  if (file.FOpen(spec, MFile::kReadBinary) != 0) return 0;
  char line[kLineRoom];
  const bool marked = file.FGets(line, kLineRoom) == 0 && std::strncmp(line, kInfoHeader, kInfoMark) == 0;
  return marked ? 1 : 0;
}

// --- Sector reads across parts -------------------------------------------------------

uint32_t MFiles::FWaitOverlappedCompletion(CTransferEvent* event, int32_t seconds) {
  return MFileUniv::FWaitOverlappedCompletion(event, seconds);
}

int32_t MFiles::FReadOverlapped(int64_t offset, char* buffer, int32_t& count, STransferRecord* record,
                                CTransferEvent* event) {
  if (mCurrentPart < 1 || offset < 0 || count < 0) return EINVAL;
  if (mCurrentPartEnd == 0) {
    mCurrentPartSize = mPart.GetSize();
    const int64_t before = SizeOfPartsBefore(mCurrentPart);
    if (mCurrentPartSize < 0 || before < 0) return EIO;
    mCurrentPartEnd = before + mCurrentPartSize;
  }
  // Back to the part that holds the offset...
  while (offset < mCurrentPartEnd - mCurrentPartSize) {
    if (mCurrentPart == 1) return -1;
    const int64_t oldSize = mCurrentPartSize;
    if (const int32_t result = OpenPart(mCurrentPart - 1, mOpenMode); result != 0) return result;
    // The end of the previous part is the start of this one, so the size of the part being left is
    // subtracted. With parts of 100 and 50, the end goes from 150 to 100.
    mCurrentPartEnd -= oldSize;
    mCurrentPartSize = mPart.GetSize();
  }
  // ... or on to it.
  auto nextPart = [this]() -> int32_t {
    if (const int32_t result = OpenPart(mCurrentPart + 1, mOpenMode); result != 0) return result;
    mCurrentPartSize = mPart.GetSize();
    mCurrentPartEnd += mCurrentPartSize;
    return 0;
  };
  // An offset equal to the end belongs to the next part, and empty parts are passed over.
  while (offset >= mCurrentPartEnd) {
    if (mCurrentPart >= GetFileNum()) {
      count = 0;
      return kEndOfFile;
    }
    if (const int32_t result = nextPart(); result != 0) return result;
  }
  const int64_t local = offset - (mCurrentPartEnd - mCurrentPartSize);
  const int64_t available = mCurrentPartSize - local;
  // The read fits in this part and uses the caller's record and event, so it may still be running
  // on return.
  if (count <= available) return mPart.FReadOverlapped(local, buffer, count, record, event);

  // The read crosses parts: every piece but the last is waited for here.
  CTransferEvent ownEvent;
  STransferRecord ownRecord;
  auto readWhole = [&](int64_t at, char* into, int32_t length) -> int32_t {
    if (const int32_t result = mPart.FReadOverlapped(at, into, length, &ownRecord, &ownEvent); result != 0) {
      return result;
    }
    const uint32_t waited = FWaitOverlappedCompletion(&ownEvent, 120);
    if (waited != 0) {
      ownEvent.Wait(-1);  // the record lives here: let the read land first
      return static_cast<int32_t>(waited);
    }
    return ownRecord.error;
  };
  // This piece must be finished before nextPart, which closes the file it reads from.
  if (const int32_t result = readWhole(local, buffer, static_cast<int32_t>(available)); result != 0) {
    return result;
  }
  int64_t done = available;
  for (;;) {
    if (mCurrentPart >= GetFileNum()) {
      // The set ended early: count is cut to the bytes already in the buffer, and no read was
      // started on the caller's event.
      count = static_cast<int32_t>(done);
      return kEndOfFile;
    }
    if (const int32_t result = nextPart(); result != 0) return result;
    const int64_t wanted = count - done;
    // With parts of 100, 50 and 200, a read of 100 at offset 90 takes 10, then the whole 50, and
    // leaves 40 for the third part. A piece that exactly fills its part is already the last one.
    if (wanted > mCurrentPartSize) {
      if (const int32_t result = readWhole(0, buffer + done, static_cast<int32_t>(mCurrentPartSize));
          result != 0) {
        return result;
      }
      done += mCurrentPartSize;
      continue;
    }
    // Only this last piece is reported through the caller's record and event; count keeps the full
    // length asked for.
    return mPart.FReadOverlapped(0, buffer + done, static_cast<int32_t>(wanted), record, event);
  }
}
