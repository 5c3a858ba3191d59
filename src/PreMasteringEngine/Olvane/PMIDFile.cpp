// The dump-list file entries of a MID premaster: sizes and lines.
#include "PMIDFile.h"

#include <sys/stat.h>

#include <string>

#include "MessageAction.h"

namespace {

// The size of a file: 0, or -1 when it cannot be examined.
int FileSize(const MString& path, int64_t& size) {
  struct stat st {};
  // The size is written only on success, so a caller's earlier value survives a failed
  // examination.
  if (::stat(path.ToUtf8().c_str(), &st) != 0) return -1;
  size = static_cast<int64_t>(st.st_size);
  return 0;
}

MString SizeText(int64_t size) { return MString::FromUtf8(std::to_string(size)); }

}  // namespace

CPMIDFile::~CPMIDFile() = default;

int CPMIDFile::ComputeSize(int64_t& size) {
  const int status = FileSize(m_path, m_size);
  if (status != 0) {
    MString text;
    text.Format(u"File not found. (File:%s, stat()=%d)\n", m_path, status);
    CMessageAction::Error(this, text.c_str());
    return status;
  }
  size = m_size;
  return 0;
}

// The line carries no ending; WriteOneLine and CDiscFile::WriteDumpList add their own. For a MID
// entry with number 0, path /w/a and size 32768 it gives: MID  0  "/w/a"  32768  8192. The 64-bit
// size goes in as text through %s.
MString CPMIDFile::Line(int32_t number, const MString& path, int64_t size) const {
  MString line;
  line.Format(u"%s  %d  \"%s\"  %s  %d", TypeWord(), number, path, SizeText(size), GetBlockSize());
  return line;
}

int CPMIDFile::WriteDumpList(MString& text) { return WriteOneLine(text, u" \n"); }

// ComputeSize is virtual and reports a missing file itself, so this method only passes the failure
// on. The number is fixed at 0, and the result is the count of characters appended, ending
// included.
int CPMIDFile::WriteOneLine(MString& text, const char16_t* ending) {
  int64_t size = 0;
  // A file that is not there must not reach the plant as an empty entry.
  const int status = ComputeSize(size);
  if (status != 0) return status < 0 ? status : -1;
  MString line = Line(0, m_path, size);
  line += ending;
  text += line;
  return line.GetLength();
}

void CDiscFile::SetPath(const char16_t* path) {
  if (!path || !*path) {
    m_path = MString();
    m_parts.clear();
    return;
  }
  // The path member keeps the latest path, while the part list grows with each call. Sizes and
  // lines come from the part list alone.
  m_path = path;
  AddPart(m_path);
}

bool CDiscFile::AddPart(const MString& path) {
  if (static_cast<int>(m_parts.size()) >= kMaxParts) return false;
  m_parts.push_back(path);
  return true;
}

int CDiscFile::ComputeSize(int64_t& size) {
  int64_t total = 0;
  for (const MString& part : m_parts) {
    int64_t partSize = 0;
    if (FileSize(part, partSize) != 0) return -1;
    total += partSize;
  }
  // Both results are set after the last part, so a failure midway leaves them untouched. With no
  // parts the sum is 0.
  m_size = total;
  size = total;
  return 0;
}

int CDiscFile::WriteDumpList(MString& text) {
  MString lines;
  for (size_t i = 0; i < m_parts.size(); ++i) {
    const MString& part = m_parts[i];
    // A skipped part keeps its number: with the second of three parts empty, the lines are
    // numbered 0 and 2.
    if (part.IsEmpty()) continue;
    int64_t size = 0;
    const int status = FileSize(part, size);
    if (status != 0) {
      MString message;
      message.Format(u"File not found. (File: %s) (st:%d)", part, status);
      CMessageAction::Error(this, message.c_str());
      return status;
    }
    lines += Line(static_cast<int32_t>(i), part, size);
    MString tail;
    // Only part 0 can carry sectors. Start 16 and end 500 add "  16  500", start 16 without an end
    // adds "  16", and with neither the line just ends.
    if (i > 0) {
      tail = u" \n";
    } else if (m_endSector > 0) {
      tail.Format(u"  %d  %d\n", m_startSector, m_endSector);
    } else if (m_startSector > 0) {
      tail.Format(u"  %d\n", m_startSector);
    } else {
      tail = u"\n";
    }
    lines += tail;
  }
  // The caller's text is touched only here, after each part was examined, so a failure appends
  // nothing.
  text += lines;
  return lines.GetLength();
}

int CPaddingFile::WriteDumpList(MString& text) { return WriteOneLine(text, u"\n"); }
