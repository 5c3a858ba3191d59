// The VOB location table record.
#include "DdvVobTable.h"

#include <cstring>
#include <string>

#include "DiscInfo.h"
#include "DiscInfoFiles.h"
#include "File.h"
#include "FsList.h"
#include "MessageAction.h"
#include "PremasterArgs.h"

namespace {

// Turns the copy-management list and the disc information into a table of sector ranges for one
// layer. Counting, sizing, building, writing and list lines all pass through CountEntries, which
// reloads both sources and leaves the list and the layer bounds in members. MakeTable walks those
// to fill the entries, so it must run before WriteRecordFile, which takes a fresh size but writes
// the bytes already in m_table.
void Report(const char16_t* format, const MString& path) {
  MString text;
  text.Format(format, path);
  CMessageAction::Error(nullptr, text.c_str());
}

void PutBigEndian(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 24);
  bytes[1] = static_cast<uint8_t>(value >> 16);
  bytes[2] = static_cast<uint8_t>(value >> 8);
  bytes[3] = static_cast<uint8_t>(value);
}

// 63 entries and the heading take exactly 1024 bytes and stay so; 64 take 1040 and round up to
// 2048.
int32_t RoundUp1024(int32_t size) { return (size + 1023) / 1024 * 1024; }

}  // namespace

Cddv_vobtbl::Cddv_vobtbl(const MDDPFormatArg& arg)
    : m_cgmsPath(arg.GetCgmsInfoPath()),
      m_discInfoPath(arg.GetDiscInfoPath()),
      m_discInfo(std::make_unique<DiscInfo>()),
      m_cgmsList(std::make_unique<FsList>()),
      m_table(kTableCapacity, 0) {
  std::memcpy(m_table.data(), "VOBLT1.0", 8);
}

// Defined here because the header only forward-declares DiscInfo and FsList, and the unique_ptr
// members need the complete types to delete them.
Cddv_vobtbl::~Cddv_vobtbl() = default;

int32_t Cddv_vobtbl::UploadCGMSInfo(const MString& path) {
  // Any version other than 300 goes to the 200 reader; the two differ only in their message for a
  // failed open.
  return FsList::GetCgmsInfoVersion(path) == 300 ? UploadCGMSInfo300(path) : UploadCGMSInfo200(path);
}

int32_t Cddv_vobtbl::UploadCGMSInfo200(const MString& path) {
  return ReadCgmsLines(path, u"CAppPMID::UploadCGMSInfo200: Open failed. (File: %s)");
}

int32_t Cddv_vobtbl::UploadCGMSInfo300(const MString& path) {
  return ReadCgmsLines(path, u"CAppPMID::UploadCGMSInfo300: Open failed. (File: %s)");
}

// Appends without clearing, so ReadSources empties the list beforehand. Entries read before a
// failure stay in the list.
int32_t Cddv_vobtbl::ReadCgmsLines(const MString& path, const char16_t* openFailure) {
  discinfofiles::TextLineReader reader;
  if (reader.Open(path) != 0) {
    Report(openFailure, path);
    return -1;
  }
  std::u16string line;
  for (;;) {
    const discinfofiles::TextLineReader::Result result = reader.Next(line);
    if (result == discinfofiles::TextLineReader::kEnd) return 0;
    if (result != discinfofiles::TextLineReader::kLine) {
      Report(u"Cgms Info File \"%s\":Read failed.", path);
      return -1;
    }
    if (!line.empty() && line[0] == u'#') continue;
    FsListEntry entry;
    const int fields = entry.ParseCgmsLine(MString(line));
    if (fields < 0) return fields;
    m_cgmsList->Append(std::move(entry));
  }
}

int32_t Cddv_vobtbl::ReadSources() {
  if (m_discInfo->ReadFrom(m_discInfoPath) < 0) return -1;
  m_cgmsList->RemoveAll();
  if (UploadCGMSInfo(m_cgmsPath) < 0) return -1;
  // These getters rely on the ReadFrom above. The code below treats m_start as inclusive and m_end
  // as exclusive.
  m_base = m_discInfo->GetFirstPhysicalSector(m_discInfo->GetLayerNumber());
  m_start = m_discInfo->GetStartSector();
  m_end = m_discInfo->GetEndSector();
  return 0;
}

bool Cddv_vobtbl::Qualifies(const FsListEntry& entry) const {
  // Overlapping the layer is enough. With m_start 1000 and m_end 2000, 200 sectors from 900 end at
  // 1099 and qualify; a file starting at 2000 does not.
  const int64_t first = entry.startValue;
  const int64_t last = first + entry.sectorCount - 1;
  return entry.GetCopyManagementByte() != 0 && last >= m_start && first < m_end;
}

int32_t Cddv_vobtbl::CountEntries() {
  if (ReadSources() < 0) return -1;
  int32_t count = 0;
  for (const FsListEntry& entry : *m_cgmsList) {
    if (Qualifies(entry)) ++count;
  }
  return count;
}

int32_t Cddv_vobtbl::GetTableSize() {
  const int32_t count = CountEntries();
  if (count < 0) return -1;
  if (count > kMaxEntries) {
    MString text;
    text.Format(u"VOB location table: %d files carry copy-management data, at most %d fit.", count,
                kMaxEntries);
    CMessageAction::Error(nullptr, text.c_str());
    return -1;
  }
  return (count + 1) * kEntrySize;
}

int32_t Cddv_vobtbl::MakeTable() {
  // Also refreshes the list and bounds used below. Without its limit the loop could run past
  // m_table, which has room for exactly kMaxEntries entries after the heading.
  if (GetTableSize() < 0) return -1;
  // Removes the entries of an earlier, longer build but keeps the heading.
  std::memset(m_table.data() + kEntrySize, 0, m_table.size() - kEntrySize);
  uint8_t* entryBytes = m_table.data() + kEntrySize;
  for (const FsListEntry& entry : *m_cgmsList) {
    if (!Qualifies(entry)) continue;
    const int64_t first = entry.startValue > m_start ? entry.startValue : m_start;
    const int64_t end = static_cast<int64_t>(entry.startValue) + entry.sectorCount - 1;
    const int64_t last = end < m_end - 1 ? end : m_end - 1;
    entryBytes[0] = 1;
    entryBytes[1] = static_cast<uint8_t>(entry.GetTitleSetNumber());
    entryBytes[2] = entry.GetCopyManagementByte();
    // The range is clipped to the layer, then rebased: with m_start 1000 and m_base 5000, a file
    // at 900 to 1099 becomes 1000 to 1099 and is stored as 5000 to 5099.
    PutBigEndian(entryBytes + 8, m_base + static_cast<uint32_t>(first - m_start));
    PutBigEndian(entryBytes + 12, m_base + static_cast<uint32_t>(last - m_start));
    entryBytes += kEntrySize;
  }
  return 0;
}

int32_t Cddv_vobtbl::WriteRecordFile(const MString& folder, int32_t number) {
  const int32_t size = GetTableSize();
  if (size < 0) return -1;
  // Padding goes into a copy because a full table of 19168 bytes rounds up to 19456, more than
  // m_table holds.
  std::string bytes(reinterpret_cast<const char*>(m_table.data()), static_cast<size_t>(size));
  bytes.resize(static_cast<size_t>(RoundUp1024(size)), '\0');
  const int32_t written = WriteRecordBytes(folder, number, bytes.data(), static_cast<int32_t>(bytes.size()));
  return written < 0 ? -1 : written;
}

int32_t Cddv_vobtbl::ReadBack(const MString& folder, int32_t number) {
  const int32_t size = GetTableSize();
  if (size < 0) return -1;
  return ReadBackRecordBytes(folder, number, reinterpret_cast<char*>(m_table.data()), size);
}

int32_t Cddv_vobtbl::MakeListLine(char16_t* buffer, const MString& folder, int32_t number) {
  const int32_t size = GetTableSize();
  if (size < 0) return -1;
  MString line;
  line.Format(u"%s  %d  \"%s\"  %d  %d\n", u"VOBTBL", 0, MakeDdpRecordFileName(folder, number),
              RoundUp1024(size), 1024);
  return PutListLine(buffer, line);
}
