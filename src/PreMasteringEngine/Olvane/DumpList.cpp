// Dump lists: the entry line grammar, the reader (version probe, 8-bit and
// UTF-16 lines) and the writer.
#include "DumpList.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include "DiscInfoFiles.h"
#include "MessageAction.h"

namespace {

// Reads dump lists into a chain of entries and builds new ones as a byte string. Read takes the
// version from the first line to choose the length limit, then parses and appends one entry for
// each further line. The writer gathers an 8-bit header and UTF-16LE lines in m_bytes, and nothing
// reaches the disk before Write. Failed opens, reads and commits are reported where they occur and
// come back as false.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// The next white-space separated token from pos on (empty at the end).
std::u16string_view NextToken(std::u16string_view line, size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

// A decimal number at the start of token (an optional sign, then digits);
// false when it starts with none.
bool ParseNumber(std::u16string_view token, int64_t& value) {
  // from_chars works on char and accepts no plus sign, so the ASCII part is copied and a leading
  // plus skipped.
  std::string ascii;
  for (char16_t c : token) {
    if (c > 0x7F) break;
    ascii.push_back(static_cast<char>(c));
  }
  const char* first = ascii.data();
  if (!ascii.empty() && ascii[0] == '+') ++first;
  const auto result = std::from_chars(first, ascii.data() + ascii.size(), value);
  // Text after the digits is ignored, so 2048x gives 2048. A number too large for 64 bits fails
  // and leaves value unchanged.
  return result.ec == std::errc();
}

void Report(const char16_t* format, const MString& path, int status) {
  MString text;
  text.Format(format, path, status);
  CMessageAction::Error(nullptr, text.c_str());
}

// The version word of a header line: the decimal value of its second word,
// -1 when it has none.
int HeaderVersion(std::u16string_view header) {
  // The first word is skipped unchecked; a second word of 0200 is read as decimal 200.
  size_t pos = 0;
  NextToken(header, pos);
  int64_t version = -1;
  if (!ParseNumber(NextToken(header, pos), version)) return -1;
  return static_cast<int>(version);
}

// Splitting each unit by hand, low byte first, keeps the output the same on any host: F becomes 46
// 00 in hexadecimal.
void AppendUtf16le(std::string& bytes, std::u16string_view text) {
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
}

}  // namespace

bool CDumpListEntry::Parse(const MString& text) {
  const std::u16string_view line = text.view();
  size_t pos = 0;
  const std::u16string_view type = NextToken(line, pos);
  if (!type.empty()) m_type = MString(type);
  int64_t value = 0;
  if (ParseNumber(NextToken(line, pos), value)) m_number = static_cast<int32_t>(value);

  // A line without quotes has no path and no numbers after it.
  const size_t open = line.find(u'"');
  // The path is found by its quotes, not as a token, so it may contain blanks.
  if (open == std::u16string_view::npos) {
    m_path = u"";
    return true;
  }
  const size_t close = line.find(u'"', open + 1);
  // With no closing quote the path runs to the end of the line and the numeric fields keep their
  // values.
  std::u16string path(line.substr(
      open + 1, close == std::u16string_view::npos ? std::u16string_view::npos : close - open - 1));
  for (char16_t& c : path) {
    if (c == u'\\') c = u'/';
  }
  m_path = MString(path);
  if (close == std::u16string_view::npos) return true;

  pos = close + 1;
  // The two arrays are read in parallel: slot 0 is the 64-bit size, the others are 32-bit. After
  // the path, 4096 2048 sets size and block size; the empty third token ends the loop, so both
  // sectors keep their values.
  int64_t* const targets[] = {&m_size, nullptr, nullptr, nullptr};
  int32_t* const narrow[] = {nullptr, &m_blockSize, &m_startSector, &m_endSector};
  for (int i = 0; i < 4; ++i) {
    if (!ParseNumber(NextToken(line, pos), value)) break;
    if (targets[i]) {
      *targets[i] = value;
    } else {
      *narrow[i] = static_cast<int32_t>(value);
    }
  }
  return true;
}

bool CDumpListEntry::IsFileMark() const { return m_type == u"FM"; }

bool CDumpListEntry::IsFlush() const { return m_type == u"FLUSH"; }

void CDumpList::Append(std::unique_ptr<CDumpListEntry> entry) {
  if (!entry) return;
  CDumpListEntry* added = entry.get();
  added->m_next = nullptr;
  // The vector owns the entries while m_first, m_last and m_next only point at them. Those
  // pointers survive growth of the vector, since it moves the unique_ptrs and not the entries.
  m_entries.push_back(std::move(entry));
  if (m_last) {
    m_last->m_next = added;
  } else {
    m_first = added;
  }
  m_last = added;
}

bool CDumpList::Read(const MString& path) {
  // Earlier entries are not cleared, so a second Read extends the same chain.
  m_path = path;
  discinfofiles::TextLineReader reader;
  if (reader.Open(path) != 0) {
    Report(u"Open file<%s> failed.(read_ascii mode) st:%d", path, -errno);
    return false;
  }
  std::u16string line;
  discinfofiles::TextLineReader::Result result = reader.Next(line);
  // An empty file fails here too, as the header line is required.
  if (result != discinfofiles::TextLineReader::kLine || line.size() > kMaxHeaderLine) {
    if (result == discinfofiles::TextLineReader::kLine || result == discinfofiles::TextLineReader::kTooLong) {
      Report(u"Dumplist<%s>: line %d is too long.", path, 1);
    } else {
      Report(u"Read(FGets) file<%s> failed. st:%d", path, -1);
    }
    return false;
  }
  const size_t limit = HeaderVersion(line) == 200 ? kMaxUtf16Line : kMaxEightBitLine;
  for (;;) {
    result = reader.Next(line);
    if (result == discinfofiles::TextLineReader::kEnd) return true;
    if (result == discinfofiles::TextLineReader::kReadError) {
      Report(u"Read file<%s> failed. (FGets()) st:%d", path, -1);
      return false;
    }
    if (result == discinfofiles::TextLineReader::kTooLong || line.size() > limit) {
      Report(u"Dumplist<%s>: line %d is too long.", path, reader.LineNumber());
      return false;
    }
    auto entry = std::make_unique<CDumpListEntry>();
    // A line of blanks still yields an entry, with type UNKNOWN, number -1 and an empty path.
    entry->Parse(MString(line));
    Append(std::move(entry));
  }
}

CDumpListWriter::CDumpListWriter(const char16_t* kind, const char16_t* kindVersion) {
  // The header stays 8-bit even though the entry lines after it are UTF-16LE.
  m_bytes = "#DUMPLIST 0200 " + MString(kind).ToUtf8() + " " + MString(kindVersion).ToUtf8() + "\n";
}

bool CDumpListWriter::Add(const CDumpListEntry& entry, bool withSectors) {
  const std::u16string_view path = entry.GetPath();
  // Checked before anything is appended, so a refused entry leaves m_bytes as it was.
  if (path.find_first_of(u"\"\r\n") != std::u16string_view::npos) return false;
  std::u16string line = entry.GetType();
  const auto number = [](int64_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  };
  line += u"  " + number(entry.GetNumber()) + u"  \"" + std::u16string(entry.GetPath()) + u"\"  " +
          number(entry.GetSize()) + u"  " + number(entry.GetBlockSize());
  if (withSectors) line += u"  " + number(entry.GetStartSector()) + u"  " + number(entry.GetEndSector());
  line += u'\n';
  AppendUtf16le(m_bytes, line);
  return true;
}

// Bypasses the path check in Add, so the caller must supply well-formed lines.
void CDumpListWriter::AddLines(std::u16string_view lines) { AppendUtf16le(m_bytes, lines); }

void CDumpListWriter::AddMarker(const char16_t* type) {
  CDumpListEntry marker;
  marker.SetType(type);
  // Number and block size are set because a new entry starts with -1 in both; its size is already
  // 0.
  marker.SetNumber(0);
  marker.SetPath(u"-");
  marker.SetBlockSize(0);
  Add(marker);
}

bool CDumpListWriter::Write(const MString& path) const {
  discinfofiles::ReplacingFile file;
  if (file.Create(path, 0644) != 0) {
    Report(u"Open file<%s> failed. (write_binary mode) st:%d", path, -errno);
    return false;
  }
  // The bytes go through a ReplacingFile, and the list counts as written only once Commit returns
  // 0.
  file.Write(m_bytes);
  if (file.Commit() != 0) {
    Report(u"Write file<%s> failed. st:%d", path, -1);
    return false;
  }
  return true;
}
