// The file-system list of a generator run (see GenFsList.h).
#include "GenFsList.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "File.h"
#include "GenFormat.h"

namespace {

constexpr char kHeader[] = "# DVD_FSLIST 0200\n";
constexpr char kNoCopyField[] = "0000000000000000";

std::string WithSlashes(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

// UTF-16LE bytes of a UTF-8 text; the number of code units in units.
std::string Utf16Le(const std::string& text, int& units) {
  // Lengths count UTF-16 code units, so a character outside the basic plane counts as two. Each
  // unit goes out low byte first.
  const MString wide = GenWide(text);
  const int length = wide.GetLength();
  std::string bytes;
  bytes.reserve(static_cast<size_t>(length) * 2);
  for (int i = 0; i < length; ++i) {
    const char16_t c = wide[i];
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  units = length;
  return bytes;
}

}  // namespace

C_FsList::C_FsList() = default;

// Closing through LayoutFCloseList also works after an explicit close, since that call resets the
// file pointer.
C_FsList::~C_FsList() { LayoutFCloseList(*this); }

void C_FsList::SetFile(std::unique_ptr<MFile> newFile) { file = std::move(newFile); }

// Builds the whole line as UTF-8, converts it to UTF-16LE and writes it in one call. The result
// counts code units, half the bytes written, and 0 for an ignored kind is not a failure.
int C_FsList::Write(const std::string& name, char kind, const std::string& copyField,
                    const std::string& extra) {
  if (kind != 'd' && kind != 'f') return 0;
  // With directory "/out" and name "VIDEO_TS\VTS_01_1.VOB" the source becomes
  // "/out/VIDEO_TS/VTS_01_1.VOB". An empty directory gets no slash, which would otherwise make the
  // path absolute, and a trailing "/" or "\" is not doubled.
  const std::string prefix =
      WithSlashes(directory) +
      (directory.empty() || directory.back() == '/' || directory.back() == '\\' ? "" : "/");
  const std::string source = prefix + WithSlashes(name);
  const std::string line =
      GenFormat("%c    \"%s\"    \"\\%s\"   %d  %s  %s\n", kind, source.c_str(), name.c_str(),
                (flags & 2) ? 1 : 0, copyField.empty() ? kNoCopyField : copyField.c_str(), extra.c_str());
  if (kind == 'f') sourcePaths.push_back(source);
  int units = 0;
  const std::string bytes = Utf16Le(line, units);
  // Without an open file the count is -1, which can't equal the line's size, so that case takes
  // the same error path as a short write.
  const int32_t written = file ? file->FWrite(bytes.data(), static_cast<int32_t>(bytes.size())) : -1;
  if (written != static_cast<int32_t>(bytes.size())) {
    GenError("C_FsList:Write failed.\n");
    return -1;
  }
  return units;
}

int C_FsList::GetVersion(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    GenError(GenFormat("GetVersion: Open file %s failed", path.c_str()));
    return -1;
  }
  char line[1025] = {};
  // The 8-bit header ends in a line feed, so fgets stops there and the UTF-16 lines after it are
  // not read.
  const bool read = std::fgets(line, sizeof line, in) != nullptr;
  std::fclose(in);
  if (!read) return -2;
  if (std::string(line).rfind("# DVD_FSLIST", 0) != 0) return 100;
  char first[16] = {};
  char second[16] = {};
  int version = 0;
  // For "# DVD_FSLIST 0200" the fields are "#", "DVD_FSLIST" and 200: %d reads decimal despite the
  // leading zero. A header without a number gives 100, like a list without a header.
  if (std::sscanf(line, "%15s %15s %d", first, second, &version) != 3) return 100;
  return version;
}

// The directory and list name are stored before the file is created and stay changed when that
// fails. An empty name creates nothing and returns -1.
int LayoutFOpenList(C_FsList& list, const std::string& dir, const std::string& name) {
  if (!dir.empty()) list.directory = dir;
  int status = -1;
  if (!name.empty()) {
    list.listName = name;
    // Created private before it is opened: the copy fields carry title keys.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // The mode passed to open applies just to a newly created file, so a list left by an earlier
      // run needs fchmod to become private. If that fails, the list is not opened for writing.
      const bool privateMode = ::fchmod(fd, 0600) == 0;
      ::close(fd);
      auto file = std::make_unique<MFileUniv>();
      if (privateMode && file->FOpen(GenWide(name), MFile::kCreateBinary) >= 0) {
        list.file = std::move(file);
        status = 0;
      }
    }
    if (status != 0) GenError("Fail to open fslist.lst\n");
  }
  if (status != 0) {
    GenError(GenFormat("Fail LayoutFOpenList(%s, %s)\n", list.directory.c_str(), name.c_str()));
  }
  return status;
}

int LayoutFPutHeader(C_FsList& list) {
  // sizeof works here because kHeader is an array; the 1 taken off is its terminating null, which
  // must not reach the file.
  const int32_t length = static_cast<int32_t>(sizeof kHeader - 1);
  if (!list.file || list.file->FWrite(kHeader, length) != length) {
    GenError("C_FsList:Write failed.\n");
    return -1;
  }
  return 0;
}

int LayoutFAddEntry(C_FsList& list, const std::string& name, char kind, const std::string& copyField,
                    const std::string& extra) {
  return list.Write(name, kind, copyField, extra);
}

void LayoutFSetFlags(C_FsList& list, uint32_t flags) { list.flags = flags; }

void LayoutFCloseList(C_FsList& list) {
  if (list.file) list.file->FClose();
  list.file.reset();
}

namespace {

int AddDirectoryItems(C_FsList& list, const std::string& folder) {
  // For "VIDEO_TS" this writes "VIDEO_TS", "VIDEO_TS\." and "VIDEO_TS\..", stopping at the first
  // item that fails.
  for (const char* suffix : {"", "\\.", "\\.."}) {
    if (LayoutFAddEntry(list, folder + suffix, 'd', std::string(), std::string()) < 0) return -1;
  }
  return 0;
}

}  // namespace

int AddVideoTsDirectory(C_FsList& list) { return AddDirectoryItems(list, "VIDEO_TS"); }

int AddAudioTsDirectory(C_FsList& list) { return AddDirectoryItems(list, "AUDIO_TS"); }
