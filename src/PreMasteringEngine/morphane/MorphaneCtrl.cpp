// The disc converter's controller: the four stages, the pass-by-pass
// sector conversion and the scramble rule.
#include "MorphaneCtrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "DiscInfo.h"
#include "FsList.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "ThreadStatus.h"

namespace {

constexpr int kHeaderSize = 6;
constexpr int kDataSize = 2048;
constexpr int kSectorSize = kHeaderSize + kDataSize;
constexpr int kScrambleKeyRequired = 3;
constexpr int kScrambleNeed = 1;
constexpr int kStatusFormatDone = 6;
constexpr size_t kReadAheadPasses = 2;

void ReportError(const void* sender, const char16_t* format, const MString& path) {
  MString text;
  text.Format(format, path);
  CMessageAction::Error(sender, text.c_str());
}

// Reads until size bytes or the end: the bytes read, -1 on a failure.
int64_t ReadFull(int fd, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int OpenRead(const MString& path) { return ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC); }

// The stream id of a pack's first packet.
uint8_t StreamId(const uint8_t* data) { return data[17]; }
bool IsNavPack(const uint8_t* data) { return StreamId(data) == 0xBB; }
bool HasScrambleField(const uint8_t* data) {
  const uint8_t id = StreamId(data);
  return id == 0xE0 || id == 0xBD || (id >= 0xC0 && id <= 0xDF);
}

// The title set and VOB flag of "VTS_t_n.ext" or "VIDEO_TS.ext" (t = -1);
// false for any other name (t = -1 too).
bool ParseVobName(const MString& path, int32_t& titleSet, bool& vob) {
  std::string name = path.ToUtf8();
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  titleSet = -1;
  vob = false;
  const size_t dot = name.find('.');
  if (dot == std::string::npos || dot + 1 >= name.size()) return false;
  const std::string stem = name.substr(0, dot);
  const std::string ext = name.substr(dot + 1);
  if (stem == "VIDEO_TS") {
    vob = ext == "VOB";
    return true;
  }
  if (stem.compare(0, 4, "VTS_") != 0) return false;
  const size_t under = stem.find('_', 4);
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (under == std::string::npos || !digits(stem.substr(4, under - 4)) || !digits(stem.substr(under + 1)))
    return false;
  titleSet = std::stoi(stem.substr(4, under - 4));
  vob = ext == "VOB";
  return true;
}

// Whether two paths name the same file: the same device and inode when
// both exist, else the same normalised absolute path.
bool SameFile(const MString& a, const MString& b) {
  const std::string pa = a.ToUtf8(), pb = b.ToUtf8();
  struct stat sa {
  }, sb{};
  if (::stat(pa.c_str(), &sa) == 0 && ::stat(pb.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ignored;
  const auto na = std::filesystem::absolute(pa, ignored).lexically_normal();
  const auto nb = std::filesystem::absolute(pb, ignored).lexically_normal();
  return na == nb;
}

MString FolderOf(const MString& path) {
  const std::string text = path.ToUtf8();
  const size_t slash = text.find_last_of("/\\");
  return MString::FromUtf8(slash == std::string::npos ? std::string() : text.substr(0, slash + 1));
}

}  // namespace

CAppMorphaneCtrl::CAppMorphaneCtrl()
    : m_discInfo(std::make_unique<DiscInfo>()), m_cgmsList(std::make_unique<FsList>()) {}

CAppMorphaneCtrl::~CAppMorphaneCtrl() {
  if (m_source >= 0) ::close(m_source);
  if (m_destination >= 0) ::close(m_destination);
}

int CAppMorphaneCtrl::SetArgument(const MMorphaneArg* arg) {
  SetStopFlagPtr(arg->GetStopFlagPtr());
  SetCanKillPtr(arg->GetCanKillPtr());
  m_discInfoPath = arg->GetDiscInfoPath();
  m_partial = arg->GetPartialEncryption() == 1;
  m_cgmsInfoPath = arg->GetCgmsInfoPath();
  m_sourcePath = arg->GetSourceImagePath();
  m_sourceSize = arg->GetSourceSectorSize() == 1 ? kSectorSize : kDataSize;
  m_destinationPath = arg->GetDestinationPath();
  m_destinationSize = arg->GetDestinationSectorSize() == 0 ? kDataSize : kSectorSize;
  m_deleteSources = arg->GetDeleteSources() != 0;
  if (m_sourcePath.IsEmpty() && m_cgmsInfoPath.IsEmpty()) return -1;
  // A disc information file that does not read would be replaced by an
  // almost empty record at the end: stop here instead.
  if (!m_discInfoPath.IsEmpty()) return m_discInfo->ReadFrom(m_discInfoPath);
  return 0;
}

int CAppMorphaneCtrl::FOpen() {
  if (m_destinationPath.IsEmpty()) {
    CMessageAction::Error(this, u"MorphaneCTrl:FOpen: No destination file.");
    return -1;
  }
  m_destination = ::open(m_destinationPath.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_destination < 0) {
    ReportError(this, u"MorphaneCtrl:FOpen: Open failed. (File: %s)", m_destinationPath);
    return -1;
  }
  return 0;
}

int CAppMorphaneCtrl::UploadCGMSInfo(const MString& path) {
  const int fd = OpenRead(path);
  if (fd < 0) {
    ReportError(this, u"MorphaneCTrl::UploadCGMSInfo: Open failed. (File: %s)", path);
    return -1;
  }
  ::close(fd);
  return m_cgmsList->ReadCgmsInfo(path);
}

// A destination that is one of the files read would be destroyed when it
// is created: refuse it, naming both.
int CAppMorphaneCtrl::CheckDestination() const {
  std::vector<MString> sources;
  if (!m_sourcePath.IsEmpty()) sources.push_back(m_sourcePath);
  if (!m_cgmsInfoPath.IsEmpty()) sources.push_back(m_cgmsInfoPath);
  if (!m_discInfoPath.IsEmpty()) sources.push_back(m_discInfoPath);
  for (const FsListEntry& entry : *m_cgmsList) sources.push_back(entry.srcPath);
  for (const MString& source : sources) {
    if (!SameFile(m_destinationPath, source)) continue;
    MString text;
    text.Format(u"MorphaneCtrl:FOpen: The destination is a file that is read. (File: %s, Source: %s)",
                m_destinationPath, source);
    CMessageAction::Error(this, text.c_str());
    return -1;
  }
  return 0;
}

int CAppMorphaneCtrl::Prepare() {
  if (m_destinationPath.IsEmpty()) return FOpen();
  if (!m_cgmsInfoPath.IsEmpty()) {
    m_sourcePath = MString();
    const int status = UploadCGMSInfo(m_cgmsInfoPath);
    if (status < 0) return status;
  }
  int status = CheckDestination();
  if (status == 0) status = FOpen();
  if (status < 0) return status;
  int64_t total = 0;
  for (const FsListEntry& entry : *m_cgmsList)
    total += static_cast<int64_t>(entry.sectorCount) * entry.blockSize;
  CThreadStatus::SetRange(total);
  MString text;
  text.Format(u"Image size %4.1f MB", static_cast<double>(total) / 1024 / 1024);
  CThreadStatus::SetStatus(text.c_str());
  CThreadStatus::SetPosition(0);
  return 0;
}

int CAppMorphaneCtrl::DoConvert() {
  m_bytesWritten = 0;
  if (m_cgmsInfoPath.IsEmpty()) {
    m_source = OpenRead(m_sourcePath);
    if (m_source < 0) {
      ReportError(this, u"MorphaneCtrl::DoConvert: Open (1) failed. (File: %s)", m_sourcePath);
      return -1;
    }
    const uint8_t zeros[kHeaderSize] = {};
    const int status = DoConvertTo(m_bytesWritten, 0, 0, zeros, nullptr);
    ::close(m_source);
    m_source = -1;
    return status;
  }
  int64_t nextEnd = 0;
  for (size_t i = 0; i < m_cgmsList->GetCount(); ++i) {
    const FsListEntry& entry = *(m_cgmsList->begin() + static_cast<ptrdiff_t>(i));
    if (entry.startValue > nextEnd) {
      const int64_t gap = entry.startValue - nextEnd;
      if (PutDummySectors(gap, m_destinationSize) < 0) return -1;
      m_bytesWritten += gap * m_destinationSize;
    }
    nextEnd = static_cast<int64_t>(entry.startValue) + entry.sectorCount;
    const int status = ConvertRecord(i);
    if (status < 0) return status;
  }
  return 0;
}

void CAppMorphaneCtrl::MakeHeader(size_t index, uint8_t header[6], bool& haveKey, uint8_t key[5]) {
  const FsListEntry& entry = *(m_cgmsList->begin() + static_cast<ptrdiff_t>(index));
  uint8_t own[kHeaderSize];
  entry.GetSectorHeader(own);
  haveKey = false;
  const int32_t scramble = m_discInfo->GetScrambleStatus();
  if (m_discInfo->GetEncryptedDiscKey().IsEmpty() && scramble != kScrambleKeyRequired) {
    std::memset(header, 0, kHeaderSize);
    header[0] = own[0] & 0xB0;
    return;
  }
  std::memcpy(header, own, kHeaderSize);
  int32_t titleSet = -1;
  bool vob = false;
  const bool parsed = ParseVobName(entry.srcPath, titleSet, vob);
  if (titleSet > 0) m_keyFile.SetCount(titleSet);
  if (scramble == kScrambleKeyRequired || (entry.GetKeyValue() != 0 && parsed)) {
    const uint64_t value = entry.GetKeyValue();
    key[0] = static_cast<uint8_t>(((value >> 32) & 0xFF) | ((own[0] & 0x30) << 2));
    key[1] = static_cast<uint8_t>(value >> 24);
    key[2] = static_cast<uint8_t>(value >> 16);
    key[3] = static_cast<uint8_t>(value >> 8);
    key[4] = static_cast<uint8_t>(value);
    m_keyFile.SetKey(titleSet, key);
    m_encKeyFile.SetKey(titleSet - 1, own + 1);
    haveKey = true;
  }
  std::memset(header + 1, 0, kHeaderSize - 1);
  if (vob) header[0] |= 0x08;
  if (titleSet >= 0) header[1] = static_cast<uint8_t>(titleSet);
}

int CAppMorphaneCtrl::ConvertRecord(size_t index) {
  const FsListEntry& entry = *(m_cgmsList->begin() + static_cast<ptrdiff_t>(index));
  m_source = OpenRead(entry.srcPath);
  if (m_source < 0) {
    ReportError(this, u"MorphaneCtrl::DoConvert: Open (2) failed. (File: %s)", entry.srcPath);
    return -1;
  }
  uint8_t header[kHeaderSize];
  uint8_t key[5] = {};
  bool haveKey = false;
  MakeHeader(index, header, haveKey, key);
  const int status =
      DoConvertTo(m_bytesWritten, entry.firstValue, entry.sectorCount, header, haveKey ? key : nullptr);
  std::memset(key, 0, sizeof key);
  ::close(m_source);
  m_source = -1;
  if (status < 0) return status;
  // Removed only once the whole image is finished.
  if (entry.IsRemovable() && m_deleteSources) m_removable.push_back(entry.srcPath);
  return 0;
}

int CAppMorphaneCtrl::WriteAll(const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(m_destination, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int CAppMorphaneCtrl::PutDummySectors(int64_t count, int32_t size) {
  const std::vector<uint8_t> zeros(static_cast<size_t>(size) * kPassSectors, 0);
  while (count > 0) {
    const int64_t n = count < kPassSectors ? count : kPassSectors;
    if (WriteAll(zeros.data(), static_cast<size_t>(n * size)) < 0) {
      ReportError(this, u"MorphaneCtrl::PutDummySectors: Write failed. (File: %s)", m_destinationPath);
      return -1;
    }
    count -= n;
  }
  return 0;
}

bool CAppMorphaneCtrl::IsScrambled(int32_t a, int32_t& counter, int32_t index, const uint8_t* header) const {
  if (!header || (header[0] & 0x40) == 0) return false;
  bool anyKeyByte = false;
  for (int k = 1; k < kHeaderSize; ++k) anyKeyByte = anyKeyByte || header[k] != 0;
  if (!anyKeyByte) return false;
  if (!m_partial) return true;
  if (counter >= kMaxScrambled) {
    CMessageAction::Inform(this, u"The number of encrypted sectors exceeds 150 sectors.");
    return false;
  }
  if (counter < (2 * a) / 3 || (counter < a && (index % 2) == 1)) {
    ++counter;
    return true;
  }
  return false;
}

// Sets the sector's header byte 0 and the PES scrambling bit of its pack.
void CAppMorphaneCtrl::MarkSector(uint8_t* sector, bool scrambled, bool navPack, const uint8_t* header) {
  uint8_t* data = sector + kHeaderSize;
  const bool vob = (header[0] & 0x08) != 0;
  if (scrambled && vob && !navPack) {
    m_marked = true;
    if (HasScrambleField(data)) data[20] |= 0x10;
    return;
  }
  sector[0] &= 0xB8;
  if (vob && HasScrambleField(data)) data[20] &= static_cast<uint8_t>(~0x10);
}

int CAppMorphaneCtrl::DoConvertTo(int64_t& bytes, int32_t first, int32_t count, const uint8_t* header,
                                  const uint8_t* key) {
  (void)key;
  const size_t srcSize = static_cast<size_t>(m_sourceSize), dstSize = static_cast<size_t>(m_destinationSize);
  std::vector<uint8_t> src, dst;
  try {
    src.resize(kReadAheadPasses * kPassSectors * srcSize);
  } catch (const std::bad_alloc&) {
    CMessageAction::Error(this,
                          u"There is no room to allocate the pSrcbuf, (CAppMorphaneCtrl :: DoConvertTo() )");
    return -1;
  }
  try {
    dst.resize(kPassSectors * dstSize);
  } catch (const std::bad_alloc&) {
    CMessageAction::Error(this,
                          u"There is no room to allocate the pDestbuf, (CAppMorphaneCtrl :: DoConvertTo() )");
    return -1;
  }
  if (::lseek(m_source, static_cast<off_t>(first) * static_cast<off_t>(srcSize), SEEK_SET) < 0) {
    CMessageAction::Error(this, u"DBCtrl::DoConvertTo: Read failed");
    return -1;
  }
  const bool withHeader = header && header[0] != 0;
  const uint8_t zeros[kHeaderSize] = {};
  const uint8_t* written = header ? header : zeros;
  // The source is read several passes ahead, so that moving the rest of
  // a pass cut at a navigation pack to the front stays rare; each pass
  // still sees the next 164 sectors from its start.
  size_t begin = 0, end = 0;
  bool atEnd = false;
  int64_t sectorsWritten = 0;
  for (bool firstPass = true;; firstPass = false) {
    if (IsStop()) {
      CMessageAction::Inform(this, u"Cancel accepted");
      return -1;
    }
    if (!atEnd && end - begin < kPassSectors * srcSize) {
      std::memmove(src.data(), src.data() + begin, end - begin);
      end -= begin;
      begin = 0;
      const int64_t got = ReadFull(m_source, src.data() + end, src.size() - end);
      if (got < 0) {
        CMessageAction::Error(this, u"DBCtrl::DoConvertTo: Read failed");
        return -1;
      }
      atEnd = static_cast<size_t>(got) < src.size() - end;
      end += static_cast<size_t>(got);
    }
    if (end == begin) {
      if (!firstPass) return 0;
      std::memset(dst.data(), 0, dstSize);
      if (WriteAll(dst.data(), dstSize) < 0) {
        CMessageAction::Error(
            this, u"MorphaneCtrl:DoConvertTo: Write failed. Please check write permission or disc space.");
        return -1;
      }
      bytes += static_cast<int64_t>(dstSize);
      CThreadStatus::AdvancePosition(static_cast<int64_t>(dstSize));
      return 0;
    }
    if ((end - begin) % srcSize != 0) {
      const size_t whole = ((end - begin) / srcSize + 1) * srcSize + begin;
      std::memset(src.data() + end, 0, whole - end);
      end = whole;
    }
    const size_t inBuffer = std::min<size_t>((end - begin) / srcSize, kPassSectors);
    const uint8_t* pass = src.data() + begin;
    const size_t dataOffset = srcSize == kSectorSize ? kHeaderSize : 0;
    size_t n = inBuffer;
    int32_t budget = 0;
    if (withHeader) {
      for (size_t s = 1; s < inBuffer; ++s) {
        if (IsNavPack(pass + s * srcSize + dataOffset)) {
          n = s;
          break;
        }
      }
      if (IsNavPack(pass + dataOffset)) {
        budget = n < 121 ? static_cast<int32_t>(n / 2) : 60;
        m_counter = 0;
        m_index = 0;
      }
    }
    for (size_t s = 0; s < n; ++s) {
      const uint8_t* in = pass + s * srcSize + dataOffset;
      uint8_t* out = dst.data() + s * dstSize;
      if (dstSize == kSectorSize) {
        std::memcpy(out, written, kHeaderSize);
        std::memcpy(out + kHeaderSize, in, kDataSize);
      } else {
        std::memcpy(out, in, kDataSize);
      }
      if (withHeader && dstSize == kSectorSize) {
        const bool scrambled = IsScrambled(budget, m_counter, m_index, header);
        MarkSector(out, scrambled, IsNavPack(in), header);
      }
      ++m_index;
    }
    int64_t toWrite = static_cast<int64_t>(n);
    if (count > 0 && sectorsWritten + toWrite > count) toWrite = count - sectorsWritten;
    if (toWrite > 0) {
      const size_t size = static_cast<size_t>(toWrite) * dstSize;
      if (WriteAll(dst.data(), size) < 0) {
        CMessageAction::Error(
            this,
            u"MorphaneCtrl:DoConvertTo: Write (2) failed. Please check write permission or disc space.");
        return -1;
      }
      sectorsWritten += toWrite;
      bytes += static_cast<int64_t>(size);
      CThreadStatus::AdvancePosition(static_cast<int64_t>(size));
    }
    // The record's sectors are all written: the rest of the file is not
    // part of it.
    if (count > 0 && sectorsWritten >= count) return 0;
    begin += n * srcSize;
  }
}

int CAppMorphaneCtrl::Finish() {
  if (m_destination >= 0) {
    ::close(m_destination);
    m_destination = -1;
  }
  if (m_discInfoPath.IsEmpty()) return 0;
  const int32_t sectors = static_cast<int32_t>(m_bytesWritten / m_destinationSize);
  std::vector<TrackInfo>& tracks = m_discInfo->GetTracks();
  if (!tracks.empty()) {
    TrackInfo& track = tracks.front();
    track.size = sectors;
    track.blockSize = m_destinationSize;
    if (track.eSect > 0) track.eSect = sectors;
  } else {
    // Premastering takes the first track's file as the image.
    m_discInfo->AddTrack(m_destinationPath, sectors, m_destinationSize, 0, 0);
  }
  if (m_marked) {
    if (m_discInfo->GetScrambleStatus() != kScrambleKeyRequired) m_discInfo->SetScrambleStatus(kScrambleNeed);
    const MString folder = FolderOf(m_cgmsInfoPath);
    MString path = folder;
    path += CKeyFile::kFileName;
    int status = m_keyFile.Write(path);
    if (status < 0) return status;
    path = folder;
    path += CEncKeyFile::kFileName;
    status = m_encKeyFile.Write(path);
    if (status < 0) return status;
  }
  m_discInfo->SetStatus(kStatusFormatDone);
  const int status = m_discInfo->WriteTo(m_discInfoPath);
  return status < 0 ? status : 0;
}

void CAppMorphaneCtrl::DeleteMarkedSources() {
  for (const MString& path : m_removable) {
    if (::unlink(path.ToUtf8().c_str()) == 0) continue;
    MString text;
    text.Format(u"MorphaneCtrl::Finish: Delete failed. (File: %s)", path);
    CMessageAction::Warning(this, text.c_str());
  }
  m_removable.clear();
}
