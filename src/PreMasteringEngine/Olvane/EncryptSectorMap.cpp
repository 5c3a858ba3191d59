// The encryption sector map: entry selection in step with the image's
// buffers, the buffer checks and the disc-type marks.
#include "EncryptSectorMap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "DvdVideoName.h"
#include "FsList.h"
#include "MessageAction.h"
#include "PremasterMessages.h"

namespace {

// The tail has to be given in lower case, since just the text's A to Z are folded before the
// comparison. "VTS_01_1.VOB" therefore ends with ".vob", and a text shorter than the tail never
// matches.
bool EndsWith(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  if (text.size() < n) return false;
  for (size_t k = 0; k < n; ++k) {
    char c = text[text.size() - n + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[k]) return false;
  }
  return true;
}

// 1 video manager information, 2 title-set information, 3 VOB, 0 other.
int32_t AreaKindOf(const MString& path) {
  // Both slash kinds end the folder part. The extension is compared without regard to case, the
  // "VIDEO_TS." and "VTS_" prefixes exactly: "VIDEO_TS.BUP" gives 1, "VTS_01_0.IFO" gives 2, and
  // another .ifo name gives 0, which CheckConvertBuffer refuses with 3.
  std::string name = path.ToUtf8();
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (EndsWith(name, ".ifo") || EndsWith(name, ".bup")) {
    if (name.compare(0, 9, "VIDEO_TS.") == 0) return 1;
    if (name.compare(0, 4, "VTS_") == 0) return 2;
    return 0;
  }
  return EndsWith(name, ".vob") ? 3 : 0;
}

bool IsDvdVideoEntry(const FsListEntry& entry) {
  const int32_t titleSet = DvdVideoName::GetTitleSetNumber(entry.srcPath);
  return titleSet >= 0 && titleSet <= 99;
}

}  // namespace

int CheckConvertBuffer(SDiscImageBuffer& buffer) {
  // The first failed check decides the code, so the order matters: the division in the last check
  // is reached after the size has been tested for zero. 65,536 bytes are 32 sectors of 2048 and
  // pass; 65,000 leave a remainder of 1,512 and give 5.
  if (buffer.targetType != 1 && buffer.targetType != 2) {
    PremasterError(u"Target DVD discimage is not for DVD-ROM, DVD-RW or DVD-R for General.");
    return 1;
  }
  if (buffer.areaKind < 1 || buffer.areaKind > 3) {
    PremasterError(u"Converting area is not .IFO or .VOB.");
    return 3;
  }
  if (buffer.sectorSizeCode != 1) {
    PremasterError(u"Current version does only support for 2048 bytes / sector.");
    return 4;
  }
  if (buffer.count <= 0 || buffer.sectorSize <= 0 || buffer.count % buffer.sectorSize != 0) {
    PremasterError(u"Converting image size in the buffer is not the multiple of sector size.");
    MString text;
    text.Format(u"    ( image size = %d  <->  sector size = %d )", buffer.count, buffer.sectorSize);
    PremasterError(text.c_str());
    return 5;
  }
  return 0;
}

int MarkVideoManager(SDiscImageBuffer& buffer) {
  uint8_t* vmgi = buffer.position;
  // The length test comes first because the highest byte touched is at offset 47, so 48 bytes must
  // be there.
  if (buffer.end - vmgi < 48 || std::memcmp(vmgi, "DVDVIDEO-VMG", 12) != 0) {
    PremasterError(u"VIDEO_TS.IFO or VIDEO_TS.BUP does not start with VMG_ID (\"DVDVIDEO-VMG\").");
    return 6;
  }
  // A read-only target clears the two low bits of the byte (0x03 becomes 0x00). A recordable
  // target sets bit 0 and keeps bit 1 (0x02 becomes 0x03).
  if (buffer.targetType == 1) vmgi[47] &= static_cast<uint8_t>(~0x03);
  if (buffer.targetType == 2) vmgi[47] |= 0x01;
  return 0;
}

int MarkNavigationPacks(SDiscImageBuffer& buffer) {
  static const uint8_t kPackStart[] = {0, 0, 1, 0xBA};
  static const uint8_t kSystemHeader[] = {0, 0, 1, 0xBB};
  // Steps by whole sectors and stops when less than one is left, which keeps offset 1057 inside
  // the buffer. An error at a later pack leaves the marks already made in earlier ones.
  for (uint8_t* pack = buffer.position; buffer.end - pack >= buffer.sectorSize; pack += buffer.sectorSize) {
    if (std::memcmp(pack, kPackStart, 4) != 0) {
      PremasterError(u"Pack does not start with Pack start code (0x000001ba).");
      return 8;
    }
    // A pack without a system header at offset 14 is no navigation pack and stays as it is.
    if (std::memcmp(pack + 14, kSystemHeader, 4) != 0) continue;
    if (buffer.targetType == 1) {
      pack[49] |= buffer.cgmsValue;
      pack[1057] &= static_cast<uint8_t>(~0x03);
    } else if (buffer.targetType == 2) {
      // Clears the top two bits and keeps the rest: 0xC5 becomes 0x05.
      pack[49] &= static_cast<uint8_t>(~0xC0);
      pack[1057] |= 0x01;
    }
  }
  return 0;
}

CEncryptSectorMap::CEncryptSectorMap() = default;
// Defined here because the header only declares FsList, and deleting the owned list needs the full
// type.
CEncryptSectorMap::~CEncryptSectorMap() = default;

bool CEncryptSectorMap::LoadList(const MString& path) {
  auto list = std::make_unique<FsList>();
  if (list->ReadCgmsInfo(path) < 0) return false;
  // The new list replaces the old one only after a successful read, and it must be in place before
  // Select, which reads m_list without a check.
  m_list = std::move(list);
  m_sectorSize = m_buffer.sectorSizeCode == 2 ? 2054 : 2048;
  Select(0);
  return true;
}

void CEncryptSectorMap::SetDiscTypes(int32_t source, int32_t target) {
  m_buffer.sourceType = source;
  m_buffer.targetType = target;
}

// Selects the first DVD-Video entry from index on.
void CEncryptSectorMap::Select(size_t index) {
  m_haveEntry = false;
  // When no entry is left, m_haveEntry stays false and ConvertBuffer passes the remaining buffers
  // unchanged.
  for (; index < m_list->GetCount(); ++index) {
    const FsListEntry& entry = *(m_list->begin() + static_cast<ptrdiff_t>(index));
    if (!IsDvdVideoEntry(entry)) continue;
    m_entry = index;
    m_haveEntry = true;
    m_firstSector = entry.startValue;
    // The last sector is inclusive: start 100 with 10 sectors gives 109.
    m_lastSector = entry.startValue + entry.sectorCount - 1;
    m_areaKind = AreaKindOf(entry.srcPath);
    return;
  }
  m_entry = m_list->GetCount();
}

void CEncryptSectorMap::SelectNext() { Select(m_entry + 1); }

// The checks and marks of the part of a buffer holding the current entry.
bool CEncryptSectorMap::ApplyPart(uint8_t* part, int64_t bytes, bool entryStart, int32_t& error) {
  // With equal types nothing is checked or marked, but ConvertBuffer still moves through the
  // entries.
  if (m_buffer.sourceType == m_buffer.targetType) return true;
  // The video manager information is marked where it starts; a part of it
  // in a later buffer passes unchanged.
  if (m_areaKind == 1 && !entryStart) return true;
  // Works on a copy, so m_buffer keeps only the disc types and settings shared by all parts.
  SDiscImageBuffer buffer = m_buffer;
  buffer.areaKind = m_areaKind;
  buffer.sectorSize = m_sectorSize;
  buffer.start = part;
  buffer.count = bytes;
  buffer.end = part + bytes;
  const int check = CheckConvertBuffer(buffer);
  if (check != 0) {
    error = check;
    return false;
  }
  buffer.position = part + (buffer.sectorSizeCode == 2 ? 6 : 0);
  // Title-set information goes through the checks but gets no mark.
  const int mark = m_areaKind == 1   ? MarkVideoManager(buffer)
                   : m_areaKind == 3 ? MarkNavigationPacks(buffer)
                                     : 0;
  if (mark != 0) {
    error = mark;
    return false;
  }
  return true;
}

bool CEncryptSectorMap::ConvertBuffer(uint8_t* buffer, int64_t length, int32_t first, int32_t& error) {
  if (!m_list || m_sectorSize == 0) return false;
  // Buffers must arrive in rising sector order and the list must be sorted the same way, because
  // the selection only moves forward. Example: 64 KiB at sector 100 covers 100 to 131. An entry at
  // 110 to 119 gives a part at byte offset 20,480 with 20,480 bytes and entryStart true; then the
  // next entry is tried on the same buffer.
  const int64_t last = first + length / m_sectorSize - 1;
  while (m_haveEntry) {
    if (first > m_lastSector) {
      SelectNext();
      continue;
    }
    if (last < m_firstSector) return true;
    const int64_t from = std::max<int64_t>(first, m_firstSector);
    const int64_t to = std::min<int64_t>(last, m_lastSector);
    if (!ApplyPart(buffer + (from - first) * m_sectorSize, (to - from + 1) * m_sectorSize,
                   from == m_firstSector, error))
      return false;
    // The entry reaches to the end of this buffer or beyond it, so it stays selected for the next
    // call.
    if (last <= m_lastSector) return true;
    SelectNext();
  }
  return true;
}
