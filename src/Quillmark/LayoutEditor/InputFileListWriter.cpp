// The folder scan of the input file list.
#include "InputFileListWriter.h"

#include <sys/stat.h>

#include <cstdio>
#include <system_error>
#include <vector>

#include "FileSpec.h"
#include "InputFileListFormat.h"
#include "MessageAction.h"

namespace {

namespace fs = std::filesystem;

// The name as UTF-16 when it can stand in a quoted field of the list.
bool ListableName(const std::string& name, std::u16string& wide) {
  // A quote would end the field and CR or LF the line. A backslash would read as a separator in
  // the disc path, splitting one name into two components.
  if (name.find_first_of("\"\\\r\n") != std::string::npos) return false;
  wide = MString::FromUtf8(name).view();
  // Bytes that are not valid UTF-8 do not survive the round trip, and a source path built from
  // them would no longer name the file on disk.
  return MString(wide).ToUtf8() == name;
}

void ReportUnlisted(const fs::path& path) {
  const MString text = MString::FromUtf8(path.string()) + u" cannot be listed";
  CMessageAction::Error(nullptr, text.c_str(), 0);
}

// Writes the bytes to a new file beside path and renames it over path.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".writing";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that it runs even after a short write, and because buffered bytes may
  // fail only at the close. The rename comes last, so path keeps its old content until the new
  // bytes are complete.
  if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

InputFileListWriter::InputFileListWriter(const MString& rootFolder)
    : mRoot(DeleteTailDirectorySeparator(rootFolder.c_str()).view()) {}

bool InputFileListWriter::Write(const MString& listPath) {
  // The counters start afresh so that a second Write does not add to the first one's figures.
  mLayer0 = InputFileList::kBaseKilobytes;
  mFolders = 0;
  mFiles = 0;
  std::string bytes = InputFileList::kHeader;
  if (!ScanFolder(fs::path(MString(mRoot).ToUtf8()), bytes, 0)) return false;
  // Needs the final counts, so it follows the scan and precedes the summary. One folder holding
  // one 3000-byte file gives four lines: 512 + 4 * 2 + 4 for the data + 4 / 10 (0) = 524.
  mLayer0 += (mFiles + mFolders) / 10;
  InputFileList::AppendUtf16le(bytes, InputFileList::SummaryLine(false, mLayer0, 0, mFolders, mFiles));
  return ReplaceFile(listPath.ToUtf8(), bytes);
}

bool InputFileListWriter::ScanFolder(const fs::path& folder, std::string& bytes, int depth) {
  std::error_code error;
  // Only an unreadable root fails the scan. A subfolder that cannot be opened is reported and
  // keeps the three lines its parent has already written for it.
  fs::directory_iterator entries(folder, error);
  if (error) {
    if (depth == 0) return false;
    ReportUnlisted(folder);
    return true;
  }
  struct Named {
    fs::path path;
    std::u16string wide;
  };
  std::vector<Named> folders;
  std::vector<Named> files;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    // The status of the link itself is asked for, so a link to a folder is neither folder nor
    // plain file here and cannot lead the recursion round in a circle.
    const fs::file_status status = entry.symlink_status(error);
    if (error) continue;
    const bool isFolder = fs::is_directory(status);
    if (!isFolder && !fs::is_regular_file(status)) continue;
    Named named{entry.path(), {}};
    if (!ListableName(entry.path().filename().string(), named.wide)) {
      ReportUnlisted(entry.path());
      continue;
    }
    (isFolder ? folders : files).push_back(std::move(named));
  }
  // The loop's last step is the increment, so an error left here means that the enumeration broke
  // off early.
  if (error && depth == 0) return false;
  const std::u16string here(MString::FromUtf8(folder.string()).view());
  for (const Named& sub : folders) {
    const std::u16string source = here + u"/" + sub.wide;
    // Each folder takes three lines, and AddEntry counts every one of them: 3 folder entries and 6
    // kilobytes, before its content.
    AddEntry(u'd', source, bytes);
    AddEntry(u'd', source + u"/.", bytes);
    AddEntry(u'd', source + u"/..", bytes);
    ScanFolder(sub.path, bytes, depth + 1);
  }
  for (const Named& file : files) {
    struct stat st {};
    // A file that has vanished since the enumeration gets no line and adds nothing to the figures.
    if (::lstat(file.path.c_str(), &st) != 0) continue;
    AddEntry(u'f', here + u"/" + file.wide, bytes);
    mLayer0 += InputFileList::Kilobytes(st.st_size);
  }
  return true;
}

void InputFileListWriter::AddEntry(char16_t kind, const std::u16string& source, std::string& bytes) {
  // The source begins with mRoot, which has no trailing separator, so the cut leaves the leading
  // one: root "/srv/pc" and source "/srv/pc/a/b.txt" give "\a\b.txt".
  std::u16string disc = source.substr(mRoot.size());
  for (char16_t& c : disc)
    if (c == u'/') c = u'\\';
  InputFileList::AppendUtf16le(bytes, InputFileList::EntryLine(kind, source, disc));
  // The overhead of the line itself; ScanFolder adds a file's data separately.
  mLayer0 += 2;
  ++(kind == u'd' ? mFolders : mFiles);
}
