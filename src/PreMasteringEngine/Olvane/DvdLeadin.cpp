// The lead-in control data: settings, key blocks and the lead-in file.
#include "DvdLeadin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "DiscInfo.h"
#include "KeyFile.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "PremasterMessages.h"

namespace {

// Builds sixteen 2048-byte blocks in m_buffer and writes them out one after another as the lead-in
// file. Run calls Init to load the disc information and settings, asks the disc information
// whether a lead-in applies, then calls SetValues and Write. The SettingValue methods patch bit
// fields in the first bytes of block 0, so their masks must leave the neighbouring fields alone.
// Key material enters the buffer late: Write fills blocks 2 and 15 from key files just before it
// writes them.
constexpr uint32_t kFirstDataSector = 0x30000;
constexpr int32_t kScrambleNone = 0;
constexpr int32_t kScrambleKeyRequired = 3;

// The folder of a file's path, ending in a separator; empty for a bare
// name.
MString FolderOf(const MString& path) {
  const std::filesystem::path parent = std::filesystem::path(path.ToUtf8()).parent_path();
  if (parent.empty()) return MString();
  return MString::FromUtf8(parent.string() + "/");
}

}  // namespace

CdvdLeadin::CdvdLeadin() : m_discInfo(std::make_unique<DiscInfo>()) {
  m_buffer[0] = 0x01;  // read-only disc, part version 1
  m_buffer[1] = 0x02;  // 10.08 Mbit/s
  m_buffer[2] = 0x01;  // embossed user data
  // Bytes 5 to 7 become 03 00 00 and stay so. Bytes 1 and 2 above are starting values whose upper
  // bits SetValues patches later.
  SetSector24(5, kFirstDataSector);
}

CdvdLeadin::~CdvdLeadin() = default;

// Stores the low 24 bits, most significant byte first, so 0x0305A0 becomes 03 05 A0. Higher bits
// are dropped.
void CdvdLeadin::SetSector24(int offset, uint32_t value) {
  m_buffer[offset] = static_cast<uint8_t>(value >> 16);
  m_buffer[offset + 1] = static_cast<uint8_t>(value >> 8);
  m_buffer[offset + 2] = static_cast<uint8_t>(value);
}

int CdvdLeadin::Run(const MMkLeadinArg& arg) {
  const int status = Init(arg);
  if (status != 0) return status;
  // Both checks come before Write, whose open truncates, so a skipped lead-in leaves an older file
  // at that path as it was.
  if (!m_discInfo->HasLeadinArea() || !m_discInfo->CheckOppositeLayerSizes()) return 0;
  const int set = SetValues();
  if (set < 0) return set;
  return Write();
}

int CdvdLeadin::Init(const MMkLeadinArg& arg) {
  if (m_discInfo->ReadFrom(MString(arg.GetDiscInfoPath())) < 0) return -1;
  if (m_discInfo->GetTracks().empty()) {
    CMessageAction::Error(this, u"No TrackInfo found.(CdvdLeadin::Init())");
    return -1;
  }
  m_path = arg.GetLeadinPath();
  m_premasterType = arg.GetPremasterType();
  m_leadinOption = arg.GetLeadinOption();
  if (m_path.IsEmpty()) {
    CMessageAction::Error(this, u"File path is not set.\n");
    return -1;
  }
  return 0;
}

int CdvdLeadin::SettingValue_DiscSize() {
  const int32_t media = m_discInfo->GetMediaSize();
  uint8_t size = 0;
  // Media 1 gives size code 1, while 0 and 2 both give 0. A refused value returns before the
  // buffer is touched.
  if (media == 1) {
    size = 1;
  } else if (media != 0 && media != 2) {
    MString text;
    text.Format(u"Error: Illegal media size. (media=%d, CdvdLeadin::SettingValue_DiscSize())\n", media);
    PremasterError(this, text);
    return -1;
  }
  // Keeps the rate in the low nibble and replaces the high one: 0x02 with size 1 becomes 0x12.
  m_buffer[1] = static_cast<uint8_t>((m_buffer[1] & 0x0F) | (size << 4));
  return 0;
}

int CdvdLeadin::SettingValue_NumberofLayers() {
  const int32_t layers = m_discInfo->GetLayerType();
  if (layers < 0 || layers > 2) {
    MString text;
    text.Format(u"Error: Illegal layer type. (type=%d, CdvdLeadin::SettingValue_NumberofLayers() ) \n",
                layers);
    PremasterError(this, text);
    return -1;
  }
  // Type 1 is stored as 1 in bits 5 and 6, types 0 and 2 as 0. Type 2 passes here but is refused
  // by SettingValue_LinearDensity, so SetValues as a whole accepts just 0 and 1.
  const uint8_t count = layers == 1 ? 1 : 0;
  m_buffer[2] = static_cast<uint8_t>((m_buffer[2] & 0x9F) | (count << 5));
  return 0;
}

int CdvdLeadin::SettingValue_TrackPath() {
  uint8_t opposite = 0;
  // Layer type 0 skips the track path altogether: its value is not checked and bit 4 is cleared.
  if (m_discInfo->GetLayerType() != 0) {
    const int32_t path = m_discInfo->GetTrackPath();
    if (path != 0 && path != 1) {
      MString text;
      text.Format(u"Error: Illegal track path. (pathType=%d, CdvdLeadin::SettingValue_TrackPath()) \n", path);
      PremasterError(this, text);
      return -1;
    }
    opposite = static_cast<uint8_t>(path);
  }
  // For layer type 1 with path 1, byte 2 goes from 0x21 to 0x31.
  m_buffer[2] = static_cast<uint8_t>((m_buffer[2] & 0xEF) | (opposite << 4));
  return 0;
}

int CdvdLeadin::SettingValue_LinearDensity() {
  const int32_t layers = m_discInfo->GetLayerType();
  if (layers != 0 && layers != 1) {
    MString text;
    text.Format(u"Error: Illegal LayerType. (layerType=%d, CdvdLeadin::SettingValue_LinearDensity()) \n",
                layers);
    PremasterError(this, text);
    return -1;
  }
  m_buffer[3] = static_cast<uint8_t>((m_buffer[3] & 0x0F) | (layers << 4));
  return 0;
}

int CdvdLeadin::SetValues() {
  // The first failure skips the remaining setters, but bytes patched by the earlier ones keep
  // their new values.
  int status = SettingValue_DiscSize();
  if (status == 0) status = SettingValue_NumberofLayers();
  if (status == 0) status = SettingValue_TrackPath();
  if (status == 0) status = SettingValue_LinearDensity();
  if (status != 0) return status;
  m_buffer[3] &= 0xF0;  // track density 0.74 micrometre
  if (m_leadinOption != 0) m_buffer[16] |= 0x80;

  const DiscInfo& info = *m_discInfo;
  // A single layer stores its end at bytes 9 to 11. With track path 1 that place takes the end of
  // layer 1, and the end of layer 0 goes to bytes 13 to 15, which otherwise stay zero.
  if (info.GetLayerType() == 0) {
    SetSector24(9, info.GetLayerDataEnd(0));
  } else if (info.GetTrackPath() == 1) {
    SetSector24(9, info.GetLayerDataEnd(1));
    SetSector24(13, info.GetLayerDataEnd(0));
  } else {
    SetSector24(9, info.GetLayerDataEnd(info.GetLayerNumber()));
  }
  return 0;
}

int CdvdLeadin::MakeTitleKeyBlock(uint8_t* block) {
  std::memset(block, 0, kBlockSize);
  // An unscrambled disc gets the zeroed block, and no key file has to exist.
  if (m_discInfo->GetScrambleStatus() == kScrambleNone) return 0;
  const MString folder = FolderOf(m_path);
  CKeyFile titleKeys;
  CEncKeyFile encryptedKeys;
  if (titleKeys.Read(folder + CKeyFile::kFileName) != 0) return -1;
  if (encryptedKeys.Read(folder + CEncKeyFile::kFileName) != 0) return -1;
  const int count = titleKeys.GetCount();
  block[0] = 1;
  block[1] = static_cast<uint8_t>(count + 1);
  for (int titleSet = 1; titleSet <= count; ++titleSet) {
    // Records are 11 bytes long: the title set number, five bytes from the title key file and five
    // from the encrypted key file. Title set 1 starts at 2 + 11 = 13. Slot 0, at bytes 2 to 12,
    // stays zero but is counted, which is why block[1] holds count + 1.
    uint8_t* record = block + 2 + 11 * titleSet;
    record[0] = static_cast<uint8_t>(titleSet);
    // The two readers are indexed differently: titleKeys by the title set number, encryptedKeys by
    // that number less one.
    titleKeys.GetKey(titleSet, record + 1);
    encryptedKeys.GetKey(titleSet - 1, record + 6);
  }
  return 0;
}

bool CdvdLeadin::WriteBytes(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    // One write may take fewer bytes than asked, so the loop advances by what was accepted. An
    // interrupted call is repeated without moving on.
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

int CdvdLeadin::WriteFailed(int fd, const char16_t* format) {
  // errno is read first, because formatting, reporting and closing can all change it. The status
  // is non-zero in either case, so callers can return it directly as a failure.
  const int status = errno != 0 ? -errno : -1;
  MString text;
  text.Format(format, m_path, status);
  PremasterError(this, text);
  ::close(fd);
  return status;
}

int CdvdLeadin::Write() {
  // The file holds the disc key and the title keys: only its owner reads
  // it, also when it replaces an older file.
  const std::string path = m_path.ToUtf8();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::fchmod(fd, 0600) != 0) {
    const int status = errno != 0 ? -errno : -1;
    if (fd >= 0) ::close(fd);
    MString text;
    text.Format(u"File open failed, <%s> \n", m_path);
    PremasterError(this, text);
    return status;
  }
  // Lets WriteFailed fall back to -1 when a write accepts nothing without setting errno, instead
  // of reporting a stale value.
  errno = 0;
  const DiscInfo& info = *m_discInfo;
  // 2054 is the 6-byte header plus the 2048-byte block. The first two blocks get headers on this
  // condition alone; the other fourteen also need premaster type 0 or 20.
  const bool withHeaders = info.GetSectorSize() == 2054;

  if (withHeaders &&
      !WriteBytes(fd, info.GetLeadinSectorHeader(DiscInfo::kPhysicalFormatSector), kHeaderSize)) {
    return WriteFailed(fd, u" Leadin Phisical Format Info (CGMS) write failed: <%s>, st:<%d> \n");
  }
  if (!WriteBytes(fd, Block(0), kBlockSize)) {
    return WriteFailed(fd, u" Leadin Phisical Format Info write failed: <%s>, st:<%d> \n");
  }
  if (withHeaders &&
      !WriteBytes(fd, info.GetLeadinSectorHeader(DiscInfo::kDiscManufacturingSector), kHeaderSize)) {
    return WriteFailed(fd, u"Leadin Disc Manufacturing Info(CGMS) write failed: <%s>, st:<%d> \n");
  }
  if (!WriteBytes(fd, Block(1), kBlockSize)) {
    return WriteFailed(fd, u"Leadin Disc Manufacturing Info write failed: <%s>, st:<%d> \n");
  }

  const bool copyrightHeaders = m_premasterType == 0 || m_premasterType == 20;
  // Unless all of these hold, the two key blocks are written as they stand in the buffer. Scramble
  // status 3 is among the cases that load no keys.
  const bool loadKeys = copyrightHeaders && !info.GetEncryptedDiscKey().IsEmpty() &&
                        info.GetSectorSize() != 2048 && info.GetScrambleStatus() != kScrambleKeyRequired;
  for (int index = 0; index < kBlockCount - 2; ++index) {
    uint8_t* block = Block(index + 2);
    if (copyrightHeaders) {
      if (withHeaders &&
          !WriteBytes(fd, info.GetLeadinSectorHeader(DiscInfo::kCopyrightSector), kHeaderSize)) {
        return WriteFailed(fd, u"Leadin Copyright Info(CGMS) write failed: <%s>, st:<%d> \n");
      }
      if (loadKeys && index == 0) {
        const int status = ReadDiscKey(block);
        if (status != 0) {
          ::close(fd);
          return status;
        }
      }
      // Index 13 is buffer block 15, the last one; index 0 above is block 2.
      if (loadKeys && index == 13) {
        const int status = MakeTitleKeyBlock(block);
        if (status < 0) {
          ::close(fd);
          return status;
        }
      }
    }
    if (!WriteBytes(fd, block, kBlockSize)) {
      return WriteFailed(fd, u"Leadin Copyright Info(CGMS) write failed: <%s>, st:<%d> \n");
    }
  }
  // A delayed write error may surface only at close, so its result decides success too.
  if (::close(fd) != 0) {
    MString text;
    text.Format(u"Leadin Copyright Info(CGMS) write failed: <%s>, st:<%d> \n", m_path, -errno);
    PremasterError(this, text);
    return -1;
  }
  return 0;
}

int CdvdLeadin::ReadDiscKey(uint8_t* block) {
  const MString& keyPath = m_discInfo->GetEncryptedDiscKey();
  const int fd = ::open(keyPath.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    MString text;
    text.Format(u"Encrypted Disc Key file not found. (File: %s)\n", keyPath);
    PremasterError(this, text);
    return -1;
  }
  size_t got = 0;
  // Reads on until the block is full, since one read may return less. Bytes beyond the first 2048
  // in the file are ignored, and a shorter file is an error.
  while (got < static_cast<size_t>(kBlockSize)) {
    const ssize_t n = ::read(fd, block + got, kBlockSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got != static_cast<size_t>(kBlockSize)) {
    MString text;
    // The st value here is the number of bytes read, not an error code.
    text.Format(u"Encrypted Disc Key file \"%s\" read failed, st:%d", keyPath, static_cast<int>(got));
    PremasterError(this, text);
    return -1;
  }
  return 0;
}
