// InputFileList: see InputFileList.h.
#include "InputFileList.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "DirBox.h"
#include "FileBox.h"
#include "FsList.h"
#include "HostFolders.h"
#include "MessageAction.h"
#include "Sectorist.h"
#include "LayoutMessages.h"

using namespace std::literals;

namespace {

constexpr int kMaxDepth = 8;
constexpr int kProgressStep = 10000;

void ErrorWith(const char16_t* format, const MString& value) {
  MString text;
  text.Format(format, value);
  LayoutError(text);
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr Open(const MString& path) { return FilePtr(std::fopen(path.ToUtf8().c_str(), "rb")); }

int CountSeparators(std::u16string_view path) {
  int count = 0;
  for (size_t k = 1; k < path.size(); ++k) count += path[k] == u'\\';
  return count;
}

// The host path of a list's source word.
MString HostPath(const MString& word) {
  std::u16string text(word.view());
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return MString(text);
}

// The disc path of a list's disc word: "/" read as "\" when it begins
// with "/"; a separator at the end dropped (it names the folder before it).
MString DiscPath(const MString& word) {
  std::u16string text(word.view());
  if (!text.empty() && text.front() == u'/') {
    for (char16_t& c : text) {
      if (c == u'/') c = u'\\';
    }
  }
  while (text.size() > 1 && text.back() == u'\\') text.pop_back();
  return MString(text);
}

// Reads UTF-16LE lines (without their line feed and carriage return) and
// hands each to a function; a line longer than the limit comes in pieces.
class WideLines {
 public:
  explicit WideLines(FILE* file) : mFile(file) {}
  bool Next(std::u16string& line) {
    line.clear();
    for (;;) {
      if (mPos + 1 >= mFill && !Refill()) {
        if (line.empty()) return false;
        break;
      }
      const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(mBuffer[mPos]) |
                                               static_cast<unsigned char>(mBuffer[mPos + 1]) << 8);
      mPos += 2;
      if (c == u'\n') break;
      line.push_back(c);
      if (line.size() >= static_cast<size_t>(inputlist::kMaxLineLength)) break;
    }
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    return true;
  }

 private:
  bool Refill() {
    // An odd byte left over stays in front of the new bytes.
    const size_t kept = mFill - mPos;
    if (kept) mBuffer[0] = mBuffer[mPos];
    mFill = kept + std::fread(mBuffer + kept, 1, sizeof mBuffer - kept, mFile);
    mPos = 0;
    return mFill >= 2;
  }

  FILE* mFile;
  char mBuffer[65536];
  size_t mPos = 0;
  size_t mFill = 0;
};

int ReadItems(Sectorist& layout, FILE* file, int32_t fileNameMode) {
  auto lines = std::make_unique<WideLines>(file);
  FsListEntry entry;
  std::u16string line;
  int64_t count = 0;
  int64_t total = 0;
  int64_t layer0 = 0;
  bool videoBreak = false;
  bool fileBreak = false;
  bool first = true;
  // The folder of the item before and its box: a list names its items
  // folder by folder, so most find their folder here without a look-up.
  // A folder item may give its path a new box: the memory is dropped
  // whenever the boxes change.
  std::u16string lastFolder;
  DirBox* lastParent = nullptr;
  size_t folderCount = layout.GetDirList().size();
  while (lines->Next(line)) {
    if (first && !line.empty() && line.front() == 0xFEFF) line.erase(0, 1);
    first = false;
    const int fields = entry.Parse(MString(line));
    if (fields <= 0) continue;
    ++count;
    if (count % kProgressStep == 0) {
      MString text;
      text.Format(u"%d items", count);
      LayoutInform(text);
    }
    const MString source = HostPath(entry.srcPath);
    const MString disc = DiscPath(fields >= 2 ? entry.dstPath : entry.srcPath);
    const std::u16string_view discView = disc.view();
    const size_t slash = discView.find_last_of(u'\\');
    DirBox* parent = nullptr;
    if (slash == std::u16string_view::npos || slash == 0) {
      parent = layout.GetRootDirBox();
    } else if (lastParent && discView.substr(0, slash) == lastFolder) {
      parent = lastParent;
    } else {
      parent = layout.FindDirBox(MString(discView.substr(0, slash)));
      if (!parent) {
        ErrorWith(u"The folder of \"%s\" is not listed before it", disc);
        return -1;
      }
      lastFolder.assign(discView.substr(0, slash));
      lastParent = parent;
    }
    int64_t size = 0;
    const int status = inputlist::AddListItem(layout, parent, source, disc, entry, size, fileNameMode);
    if (status < 0) return status;
    if (layout.GetDirList().size() != folderCount) {
      folderCount = layout.GetDirList().size();
      lastParent = nullptr;
    }
    if (entry.type == 'b') {
      layer0 = total;
      fileBreak = true;
    }
    if (entry.startSector >= 0) {
      layer0 = total + entry.startSector;
      videoBreak = true;
    }
    total += size;
  }
  if (count > kProgressStep) {
    MString text;
    text.Format(u"All items read. Total %d items", count);
    LayoutInform(text);
  }
  layout.SetItemsTotal(total);
  layout.SetListLayer0Size(layer0);
  if (videoBreak && fileBreak) {
    LayoutError(MString(u"Detect layer break point in both video area and PC files area."));
    return inputlist::kBothLayerBreaks;
  }
  return 0;
}

}  // namespace

int inputlist::DetectFileListVersion(const MString& path) {
  const FilePtr file = Open(path);
  if (!file) {
    ErrorWith(u"Open file error (%s)", path);
    return kOpenFailed;
  }
  char buffer[1024];
  if (!std::fgets(buffer, sizeof buffer, file.get())) {
    ErrorWith(u"Read error (%s)", path);
    return kReadFailed;
  }
  const std::string_view line(buffer);
  static constexpr std::string_view kMarker = "# DVD_FORMAT_FSLIST";
  if (!line.starts_with(kMarker)) return 100;
  // The third word separated by blanks and tabs.
  size_t at = 0;
  std::string_view word;
  for (int k = 0; k < 3; ++k) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return 0;
    const size_t end = std::min(line.find_first_of(" \t\r\n", at), line.size());
    word = line.substr(at, end - at);
    at = end;
  }
  int version = 0;
  std::from_chars(word.data(), word.data() + word.size(), version);
  return version;
}

int inputlist::ReadFileListV100(Sectorist& layout, const MString& path, int32_t fileNameMode) {
  const FilePtr file = Open(path);
  if (!file) {
    ErrorWith(u"ReadFrom: Open file %s failed", path);
    return kOpenFailed;
  }
  return ReadItems(layout, file.get(), fileNameMode);
}

int inputlist::ReadFileListV200(Sectorist& layout, const MString& path, int32_t fileNameMode) {
  const FilePtr file = Open(path);
  if (!file) {
    ErrorWith(u"ReadFrom: Open file %s failed", path);
    return kOpenFailed;
  }
  // The 8-bit header line, up to and with its line feed.
  for (int c = std::fgetc(file.get()); c != EOF && c != '\n'; c = std::fgetc(file.get())) {}
  return ReadItems(layout, file.get(), fileNameMode);
}

int inputlist::ReadFileList(Sectorist& layout, const MString& path, int32_t fileNameMode) {
  const int version = DetectFileListVersion(path);
  if (version < 0) return version;
  if (version == 100) return ReadFileListV100(layout, path, fileNameMode);
  if (version == 200) return ReadFileListV200(layout, path, fileNameMode);
  ErrorWith(u"Unknown version type (%s)", path);
  return kUnknownVersion;
}

int inputlist::AddListItem(Sectorist& layout, DirBox* parent, const MString& sourcePath,
                           const MString& discPath, const FsListEntry& entry, int64_t& size,
                           int32_t fileNameMode) {
  size = 0;
  const std::u16string_view disc = discPath.view();
  if (CountSeparators(disc) + 1 > kMaxDepth) {
    LayoutError(MString(u"Exceed ISO limit of depth 8"));
    return -1;
  }
  const size_t slash = disc.find_last_of(u'\\');
  const std::u16string_view discName = slash == std::u16string_view::npos ? disc : disc.substr(slash + 1);
  struct stat st {};
  if (layout.GetHostFolders().Stat(sourcePath.ToUtf8(), st) != 0) {
    ErrorWith(u"Fail to get status information on a file: %s", sourcePath);
    return -1;
  }
  const bool folder = S_ISDIR(st.st_mode);
  if (!folder && !S_ISREG(st.st_mode)) {
    ErrorWith(u"File is not File/Dir: %s\n", sourcePath);
    return -1;
  }
  if (!parent || discName.empty()) {
    ErrorWith(u"The disc path of %s names no file or folder", sourcePath);
    return -1;
  }
  std::unique_ptr<FileBox> box = layout.CreateFileBox(fileNameMode);
  if (!box) return -1;
  if (entry.number == 0) {
    box->SetFlags(0, FileBox::kRemoveSource);
  } else {
    box->SetFlags(layout.TestOptions(0xFFFFFFFF) | FileBox::kListedItem, 0xFFFFFFFF);
  }
  // The box keeps its disc path without the root separator.
  const MString relative(disc.empty() || disc.front() != u'\\' ? disc : disc.substr(1));
  const int status = box->SetSource(sourcePath, relative, &st);
  if (status < 0) return status;
  const bool self = discName == u"."sv || discName == u".."sv;
  DirBox* dir = nullptr;
  if (folder && !self) {
    std::unique_ptr<DirBox> made = layout.CreateDirBox(fileNameMode);
    if (!made) return -1;
    made->SetPath(relative);
    made->SetOwnEntry(box.get());
    made->SetParent(parent);
    made->SetLevel(CountSeparators(disc));
    dir = layout.AddDirBox(std::move(made), fileNameMode);
  }
  FileBox* item = box.get();
  item->SetCgmsInfo(entry.cgms);
  item->SetListSize(entry.size);
  // The list's location kinds are the placement modes they ask for.
  static_assert(int32_t{FsListEntry::kNoLocation} == FileBox::kPlaceNext &&
                int32_t{FsListEntry::kRelativeLocation} == FileBox::kPlaceAfterGap &&
                int32_t{FsListEntry::kAbsoluteLocation} == FileBox::kPlaceOnSharedData);
  item->SetPlacement(entry.locationKind);
  if (entry.locationKind != FsListEntry::kNoLocation) {
    item->SetPlacementValue(entry.location);
    if (entry.locationOffset > 0) item->SetSortKey(entry.locationOffset);
  }
  if (folder) {
    DirBox* target = dir;
    if (discName == u"."sv) target = parent;
    if (discName == u".."sv) target = parent->GetParent() ? parent->GetParent() : parent;
    item->SetDirBox(target);
    if (dir) target->SetOwnEntry(item);
    target->AddSelfEntry(item);
  }
  parent->AddFile(std::move(box));
  if (!folder) {
    layout.AddFileBox(item);
    size = item->GetSectorCount();
  }
  return 0;
}
