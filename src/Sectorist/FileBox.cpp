// FileBox and its family: see FileBox.h.
#include "FileBox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoxNames.h"
#include "File.h"
#include "FsList.h"
#include "HostFolders.h"
#include "MessageAction.h"
#include "MessageCatalogue.h"
#include "ShortPathName.h"
#include "TextCodec.h"
#include "DiscFields.h"
#include "LayoutMessages.h"

using namespace std::literals;

namespace {

using disc::kSectorSize;

bool IsDotName(std::u16string_view name) { return name == u"."sv || name == u".."sv; }

// The errors of a source that cannot be copied (the open's errno value
// in errno).
void ReportOpenFailure(const MString& source) { LayoutFileError(u"open", source, errno); }

void ReportSizeChanged(const MString& source) {
  MString text;
  text.Format(u"The file %s changed size after it was listed", source);
  LayoutError(text);
}

// The host folder of a source path.
std::u16string_view HostFolder(const MString& source) {
  const std::u16string_view path = source.view();
  const size_t slash = path.find_last_of(u'/');
  return slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash);
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Mode 1: the last element of the source's short form, in upper case.
int ShortPathIdentifier(const MString& sourcePath, MString& identifier) {
  MString shortPath;
  if (shortpath::GetShortPathName(sourcePath, shortPath) != 0) return -1;
  std::u16string last(shortPath.view());
  const size_t slash = last.find_last_of(u'/');
  if (slash != std::u16string::npos) last.erase(0, slash + 1);
  if (last.size() >= 14) return -1;
  for (char16_t& c : last) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  identifier = MString(last);
  return 0;
}

}  // namespace

FileBox::~FileBox() = default;

MString FileBox::LastElement(const MString& path) {
  std::u16string_view text = path.view();
  const size_t slash = text.find_last_of(u'\\');
  if (slash != std::u16string_view::npos) text.remove_prefix(slash + 1);
  return MString(text);
}

int FileBox::ReadHostStatus(const MString& hostPath, const struct stat* known) {
  struct stat st {};
  if (known) {
    st = *known;
  } else if (::stat(hostPath.ToUtf8().c_str(), &st) != 0) {
    MString text;
    text.Format(u"_tstati64 failed. path \"%s\"", hostPath);
    LayoutError(text);
    return -1;
  }
  static_assert(sizeof(st.st_size) == 8 && sizeof(st.st_mtime) == 8, "64-bit sizes and times");
  bool corrupt = false;
  auto report = [&](const char16_t* format) {
    MString text;
    text.Format(format, hostPath);
    LayoutError(text);
    corrupt = true;
  };
  if (st.st_size < 0) {
    MString text;
    text.Format(u"Size \"%d\" of the file \"%s\" is corrupt.", static_cast<int64_t>(st.st_size), hostPath);
    LayoutError(text);
    corrupt = true;
  }
  if (st.st_atime < 0) report(u"Time of last access of file \"%s\" is corrupt.");
  if (st.st_mtime < 0) report(u"Time of last modification  of file \"%s\" is corrupt.");
  if (st.st_ctime < 0) report(u"Time of creation of file \"%s\" is corrupt.");
  if (corrupt) return -1;
  mSize = st.st_size;
  mHostMode = st.st_mode;
  mAccessTime = st.st_atime;
  mModifyTime = st.st_mtime;
  mChangeTime = st.st_ctime;
  if (std::getenv("TIME_ZERO")) mAccessTime = mModifyTime = mChangeTime = 0;
  mLinkCount = static_cast<int32_t>(st.st_nlink);
  mOwner = static_cast<int32_t>(st.st_uid);
  mGroup = static_cast<int32_t>(st.st_gid);
  if (S_ISDIR(st.st_mode)) {
    // A folder's source keeps no separator at its end.
    if (mSourcePath.GetLength() > 1) mSourcePath.RemoveTailChar(u'/');
    mKind = kDirectoryKind;
  } else if (S_ISREG(st.st_mode)) {
    mKind = kFileKind;
  } else {
    mSize = 0;
    mKind = static_cast<int32_t>(st.st_mode & S_IFMT);
  }
  return 0;
}

int FileBox::SetSource(const MString& hostPath, const MString& discPath, const struct stat* known) {
  if (hostPath.IsEmpty()) return 0;
  mSourcePath = hostPath;
  const int status = ReadHostStatus(hostPath, known);
  if (status < 0) return status;
  SetDiscPath(discPath);
  SetName(LastElement(discPath));
  return 0;
}

int FileBox::SetSourceAt(const MString& hostPath, int offset) {
  const std::u16string_view text = hostPath.view();
  const size_t from = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
  return SetSource(hostPath, MString(text.substr(from)));
}

void FileBox::SetName(const MString& baseName) {
  if (mFileNameMode == 1 || mFileNameMode == 2) {
    mName = LastElement(mDiscPath);
  } else {
    mName = boxnames::ConvertIsoName(baseName, IsDirectory());
  }
}

int FileBox::MakeIdentifier(int32_t number) {
  int status = 0;
  if (mFileNameMode == 0) {
    status = boxnames::ConvertFileName(mName, number, IsDirectory(), mDiscPath, mIdentifier);
  } else if (mFileNameMode == 2) {
    status = boxnames::CheckLongIdentifier(mName, IsDirectory(), mIdentifier);
  } else if (IsDotName(mName.view())) {
    mIdentifier = mName;
  } else if (ShortPathIdentifier(mSourcePath, mIdentifier) != 0) {
    mSourcePath = MString();
    return -1;
  }
  return status < 0 ? status : CheckRecordLimits(0);
}

int FileBox::TryIdentifier(int32_t number) {
  if (mFileNameMode != 0) return MakeIdentifier(number);
  return boxnames::ConvertFileName(mName, number, IsDirectory(), mDiscPath, mIdentifier, false);
}

int FileBox::CheckName(const MString& text) const { return boxnames::CheckName(text, IsDirectory()); }

int FileBox::CheckDiscName() const { return mDiscPath.IsEmpty() ? 0 : CheckName(LastElement(mDiscPath)); }

int64_t FileBox::GetDataLength(bool second) const {
  const int64_t size = GetSize(second);
  if (mKind & 1) return size;
  if (mKind & 2) return (size + kSectorSize - 1) / kSectorSize * kSectorSize;
  return 0;
}

int32_t FileBox::GetSectorCount() const {
  if (IsDirectory()) return 0;
  const int64_t length = GetDataLength();
  const int64_t sectors = length > 0 ? (length + kSectorSize - 1) / kSectorSize : 0;
  return sectors < 1 ? 1 : static_cast<int32_t>(sectors);
}

int FileBox::WriteWideLine(MFileUniv& writer, const std::u16string& line) {
  std::string bytes;
  bytes.reserve(line.size() * 2);
  for (char16_t c : line) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  const int32_t count = static_cast<int32_t>(line.size());
  return writer.FWriteVoid(bytes.data(), 2, count) == count ? 0 : -1;
}

int FileBox::PutLocationLine(MFileUniv& writer) const {
  if (IsDirectory()) return 0;
  const int32_t sector = mStartSector - mLocationOffset;
  char place[48];
  const int made =
      std::snprintf(place, sizeof place, "%02d:%02d:%02d", sector / 75 / 60, (sector / 75) % 60, sector % 75);
  if (made <= 0) return -1;
  const std::u16string line = std::u16string(mDiscPath.view()) + u"\t" + Ascii(place) + u"\t" +
                              Ascii(std::to_string(GetDataLength())) + u"\tF1\t0\t2048\n";
  return WriteWideLine(writer, line);
}

int FileBox::CheckPlaced() const {
  if (IsDirectory() || mStartSector != 0) return 0;
  std::string message = FindMessageSet(kSectoristCategory, "SECTORIST")
                            ? GetMessageOf(kSectoristCategory, "SECTORIST", 2)
                            : std::string(kSectoristMessages[2]);
  MString format(TextCodec::FromWindows1252(message));
  MString text;
  text.Format(format.c_str(), mDiscPath);
  MString line(u"    ");
  line += text;
  line += u"\n";
  LayoutError(line);
  return 1;
}

int FileBox::PutConvertedName(MFileUniv& writer, const MString& prefix, int32_t tree) const {
  const MString& identifier = GetJolietIdentifier(tree);
  if (IsDotName(identifier.view())) return 0;
  std::string first = TextCodec::ToEightBit(mDiscPath.view(), false);
  if (first.size() < 32) first.append(32 - first.size(), ' ');
  first += '\t';
  std::string second =
      TextCodec::ToEightBit(prefix.view(), false) + TextCodec::ToEightBit(identifier.view(), false) + "\n";
  for (std::string* piece : {&first, &second}) {
    if (piece->size() > 512) piece->resize(512);
    const int32_t count = static_cast<int32_t>(piece->size());
    if (writer.FWrite(piece->data(), count) != count) return -1;
  }
  return 0;
}

int FileBox::PadToStart(MFileUniv& image, int32_t currentSector) const {
  if (IsDirectory()) return 0;
  static const char zeros[kSectorSize] = {};
  for (int32_t sector = currentSector; sector < mStartSector - mLocationOffset; ++sector) {
    if (image.ConcatBufferSynchronously(zeros, kSectorSize) != 0) return -1;
  }
  return 0;
}

int32_t FileBox::CopyData(MFileUniv& image, int32_t currentSector, uint32_t options, HostFolders* folders) {
  if (IsDirectory()) return 0;
  const int32_t start = mStartSector - mLocationOffset;
  const int32_t gap = start > currentSector ? start - currentSector : 0;
  // Counted as written: an empty file takes one sector.
  if (options & kCountOnly) return GetSectorCount() + gap;
  const int pad = PadToStart(image, currentSector);
  if (pad < 0) return pad;
  static const char zeros[kSectorSize] = {};
  if (mSize > 0) {
    std::atomic<bool> never{false};
    std::atomic<bool>* stop = GetStopFlagPtr();
    HostFolders own;
    HostFolders& opener = folders ? *folders : own;
    const int source = opener.OpenForReading(mSourcePath.ToUtf8());
    if (source < 0) {
      ReportOpenFailure(mSourcePath);
      return -1;
    }
    // The size read when the file was listed: the layout placed that many.
    const int32_t status = image.ConcatFile(source, mSize, stop ? *stop : never);
    opener.Close(source);
    if (status == MFileUniv::kConcatSizeChanged) {
      ReportSizeChanged(mSourcePath);
      return -1;
    }
    if (status != 0) return status > 0 ? -status : status;
    if (IsStop()) {
      CMessageAction::Inform(nullptr, u"Cancel accepted", kMessageTargetDefault);
      return kCancelled;
    }
    mDataCopied = true;
  } else {
    const int32_t status = image.ConcatBufferSynchronously(zeros, kSectorSize);
    if (status != 0) return status;
  }
  return gap + GetSectorCount();
}

size_t FileBox::RunLength(std::span<FileBox* const> boxes, int32_t currentSector, const MFileUniv& image) {
  if (boxes.empty()) return 0;
  const std::u16string_view folder = HostFolder(boxes.front()->mSourcePath);
  size_t count = 0;
  for (const FileBox* box : boxes) {
    if (count == kRunMost || box->IsDirectory() || box->mPlacement == kPlaceOnSharedData || box->mSize <= 0 ||
        box->GetDataLength() != box->mSize || box->mStartSector - box->mLocationOffset != currentSector ||
        !image.ConcatGathers(box->mSize) || HostFolder(box->mSourcePath) != folder)
      break;
    currentSector += box->GetSectorCount();
    ++count;
  }
  return count;
}

int32_t FileBox::CopyRun(std::span<FileBox* const> boxes, MFileUniv& image, HostFolders& folders) {
  std::vector<std::string> paths;
  paths.reserve(boxes.size());
  std::vector<MFileUniv::SGatherSource> sources(boxes.size());
  for (size_t k = 0; k < boxes.size(); ++k) {
    paths.push_back(boxes[k]->mSourcePath.ToUtf8());
    size_t name = 0;
    // The boxes share one folder, whose descriptor so stays open.
    sources[k].folder = folders.FolderOf(paths.back(), name);
    sources[k].name = paths.back().c_str() + name;
    sources[k].size = boxes[k]->mSize;
  }
  size_t done = 0;
  const int32_t status = image.ConcatGatherFiles(sources.data(), sources.size(), done);
  int32_t sectors = 0;
  for (size_t k = 0; k < done; ++k) {
    boxes[k]->mDataCopied = true;
    sectors += boxes[k]->GetSectorCount();
  }
  if (status == 0) return sectors;
  if (status == MFileUniv::kConcatOpenFailed) {
    ReportOpenFailure(boxes[done]->mSourcePath);
    return -1;
  }
  if (status == MFileUniv::kConcatSizeChanged) {
    ReportSizeChanged(boxes[done]->mSourcePath);
    return -1;
  }
  return status > 0 ? -status : status;
}

// --- JolietFileBox ---------------------------------------------------------------

int JolietFileBox::SetSource(const MString& hostPath, const MString& discPath, const struct stat* known) {
  const int status = FileBox::SetSource(hostPath, discPath, known);
  if (status == 0 && !hostPath.IsEmpty()) mJolietName = LastElement(discPath);
  return status;
}

void JolietFileBox::SetName(const MString& baseName) {
  FileBox::SetName(baseName);
  mJolietName = LastElement(baseName);
}

int JolietFileBox::MakeIdentifier(int32_t number) {
  const int status = FileBox::MakeIdentifier(number);
  if (status < 0) return status;
  if (GetJolietFlag() != 1) return status;
  const int joliet = boxnames::CheckJolietName(mJolietName, mJolietIdentifier);
  return joliet < 0 ? joliet : CheckRecordLimits(1);
}

void JolietFileBox::SetTreeLocation(int32_t sector, int32_t tree) {
  if (tree == 1) {
    mJolietStart = sector;
  } else {
    SetLocation(sector);
  }
}

int32_t JolietFileBox::GetTreeLocation(int32_t tree) const {
  return tree == 1 ? mJolietStart : GetLocation();
}

// --- UDFFileBox, DVDFileBox ----------------------------------------------------------

int UDFFileBox::PutLocationLine(MFileUniv& writer) const {
  if (IsDirectory()) return 0;
  char place[64];
  const int made =
      std::snprintf(place, sizeof place, "%6d:%-6d", GetLocation(), GetLocation() - mPartitionStart);
  if (made <= 0) return -1;
  const std::u16string line = std::u16string(GetDiscPath().view()) + u"\t" + Ascii(place) + u"\t" +
                              Ascii(std::to_string(GetDataLength())) + u"\tF1\t0\t2048\n";
  return WriteWideLine(writer, line);
}

void DvdCopyControl::Set(const uint8_t* bytes) {
  for (int k = 0; k < 8; ++k) mCgms[k] = bytes ? bytes[k] : 0;
}

int DvdCopyControl::PutLine(const FileBox& box, MFileUniv& writer) const {
  FsListEntry entry;
  MakeEntry(box, entry);
  MString line = entry.FormatCgmsLine();
  line += u"\n";
  return writer.FPuttsForUnicodeFile(line.c_str()) == 0 ? 0 : -1;
}

void DvdCopyControl::MakeEntry(const FileBox& box, FsListEntry& entry) const {
  entry.srcPath = box.GetSourcePath();
  entry.number = box.TestFlags(FileBox::kRemoveSource | FileBox::kListedItem) != 0 ? 1 : 0;
  entry.size = mListSize;
  entry.firstValue = 0;
  entry.sectorCount = box.GetSectorCount();
  entry.startValue = box.GetLocation();
  entry.blockSize = kSectorSize;
  entry.SetCgms(mCgms);
}
