// The disc-image entry of a premaster set.
#include "DdpDiscImage.h"

#include <sys/stat.h>

#include "File.h"
#include "MessageAction.h"

namespace {

// The file's size, or the negative status of its examination.
int64_t SizeOf(const char16_t* path, int32_t& status) {
  MFileUniv file;
  struct stat info {};
  status = file.FStat(path, info);
  return status < 0 ? status : static_cast<int64_t>(info.st_size);
}

}  // namespace

Cddp_disc::Cddp_disc() : m_files(kMaxFiles) {}

int32_t Cddp_disc::AddFile(const MString& path) {
  if (m_fileCount >= kMaxFiles) return -1;
  m_files.SetAt(m_fileCount++, path);
  return 0;
}

int64_t Cddp_disc::GetTotalSize() const {
  int64_t total = 0;
  for (int32_t i = 0; i < m_fileCount; ++i) {
    int32_t status = 0;
    const int64_t size = SizeOf(m_files.GetAtConst(i), status);
    if (status < 0) return -1;
    total += size;
  }
  return total;
}

int32_t Cddp_disc::WriteRecordFile(const MString&, int32_t) { return 0; }

int32_t Cddp_disc::MakeListLine(char16_t* buffer, const MString&, int32_t) {
  if (!buffer) return -1;
  MString text;
  bool any = false;
  for (int32_t i = 0; i < m_fileCount; ++i) {
    const char16_t* path = m_files.GetAtConst(i);
    if (!path || !*path) continue;
    int32_t status = 0;
    const int64_t size = SizeOf(path, status);
    if (status < 0) {
      MString message;
      message.Format(u"File not found. (File: %s)(st:%d)", path, status);
      CMessageAction::Error(nullptr, message.c_str());
      return status;
    }
    MString line;
    line.Format(u"%s  %d  \"%s\"  %d  %d ", u"DISC1", i, path, size, m_blockSize);
    if (i == 0 && m_endSector > 0) {
      MString tail;
      tail.Format(u"  %d  %d\n", m_startSector, m_endSector);
      line += tail;
    } else if (i == 0 && m_startSector > 0) {
      MString tail;
      tail.Format(u"  %d\n", m_startSector);
      line += tail;
    } else {
      line += u"\n";
    }
    text += line;
    any = true;
  }
  if (any) return PutListLine(buffer, text);
  int32_t length = 0;
  while (length < kListLineCapacity && buffer[length]) ++length;
  return length;
}
