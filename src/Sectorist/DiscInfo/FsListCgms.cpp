// The CGMS information list: FsListEntry's CGMS line (format and parse),
// what an entry means to premastering and the disc converter, and FsList's
// reader (either form) and writer (form 300) of the list.
//
// Line: "\"%s\"  %d  %d   %d   %d   " with the path, the first sector within
// the file, the sector count, the disc start sector and the sector size;
// the sixteen upper-case digits of the copy-control bytes; three blanks;
// the 64-bit size (the key value) in decimal; "   1" or "   0" (the flag).
#include <charconv>
#include <string>
#include <string_view>

#include "DiscInfoFiles.h"
#include "DiscInfoParse.h"
#include "DiscInfoText.h"
#include "DvdVideoName.h"
#include "FsList.h"
#include "FsListWords.h"

using discinfoparse::ParseNumber;

namespace {

// A path that a quoted word of a line can carry.
bool FitsQuotedCgms(const MString& text) {
  for (char16_t c : text.view()) {
    if (c == u'"' || c == u'\n' || c == u'\r') return false;
  }
  return true;
}

}  // namespace

MString FsListEntry::FormatCgmsLine() const {
  // One line per listed file: the fields are formatted straight into the
  // wide line behind the path, with no temporary string per field.
  const std::u16string_view path = srcPath.view();
  std::u16string line;
  line.reserve(path.size() + 112);
  line += u'"';
  line += path;
  const auto text = [&](std::string_view piece) { line.append(piece.begin(), piece.end()); };
  const auto put = [&](std::string_view gap, int64_t value) {
    char digits[24];
    text(gap);
    text(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, value).ptr));
  };
  put("\"  ", firstValue);
  put("  ", sectorCount);
  put("   ", startValue);
  put("   ", blockSize);
  text("   ");
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  for (const uint8_t byte : cgms) {
    line += kHex[byte >> 4];
    line += kHex[byte & 0x0F];
  }
  put("   ", size);
  text(number ? "   1" : "   0");
  return MString(std::u16string_view(line));
}

int FsListEntry::ParseCgmsLine(const MString& line) {
  fslistwords::Words words(line, 0);
  MString word;
  if (!words.Next(word)) return -1;
  *this = FsListEntry();
  word.ChangeChar(u'\\', u'/');
  srcPath = word;
  int32_t* const numbers[] = {&firstValue, &sectorCount, &startValue, &blockSize};
  int fields = 1;
  for (int32_t* value : numbers) {
    if (!words.Next(word) || !ParseNumber(word.view(), *value)) return fields;
    ++fields;
  }
  if (!words.Next(word) || !fslistwords::ParseHexBytes(word.view(), cgms)) return fields;
  ++fields;
  if (!words.Next(word) || !ParseNumber(word.view(), size)) return fields;
  ++fields;
  if (!words.Next(word) || !ParseNumber(word.view(), number)) return fields;
  return fields + 1;
}

uint8_t FsListEntry::GetCopyManagementByte() const {
  return static_cast<uint8_t>((GetCpm() << 7) | (GetCpSec() > 0 ? 0x40 : 0) | (GetCgmsValue() << 4));
}

void FsListEntry::GetSectorHeader(uint8_t header[6]) const {
  header[0] = GetCopyManagementByte();
  for (int k = 0; k < 5; ++k) header[k + 1] = cgms[3 + k];
}

int32_t FsListEntry::GetAreaKind() const { return DvdVideoName::GetFileKind(srcPath); }

int32_t FsListEntry::GetTitleSetNumber() const { return DvdVideoName::GetTitleSetNumber(srcPath); }

int FsList::ReadCgmsInfo(const MString& path) {
  discinfofiles::TextLineReader reader;
  if (reader.Open(path) != 0) {
    DiscInfoText::Error(u"Cgms Info File \"%s\":Open failed.", path);
    return -1;
  }
  std::u16string line;
  for (;;) {
    const discinfofiles::TextLineReader::Result result = reader.Next(line);
    if (result == discinfofiles::TextLineReader::kEnd) return 0;
    // Messages name the list and the line's number, never its text: the
    // lines hold keys.
    if (result == discinfofiles::TextLineReader::kTooLong) {
      DiscInfoText::Error(u"Cgms Info File \"%s\": line %d is longer than 65536 characters.", path,
                          reader.LineNumber());
      return -1;
    }
    if (result != discinfofiles::TextLineReader::kLine) {
      DiscInfoText::Error(u"Cgms Info File \"%s\":Read failed.", path);
      return -1;
    }
    if (!line.empty() && line[0] == u'#') continue;
    FsListEntry entry;
    if (entry.ParseCgmsLine(MString(line)) < 0) {
      DiscInfoText::Error(u"Cgms Info File \"%s\": line %d holds no field.", path, reader.LineNumber());
      return -1;
    }
    Append(std::move(entry));
  }
}

namespace {

void PathRefused(const MString& path) {
  DiscInfoText::Error(u"Cgms Info File \"%s\": a path holds a quote or a line end.", path);
}

class ListSource : public FsListSource {
 public:
  explicit ListSource(const FsList& list) : mAt(list.begin()), mEnd(list.end()) {}
  bool Next(FsListEntry& entry) override {
    if (mAt == mEnd) return false;
    entry = *mAt++;
    return true;
  }

 private:
  FsList::Entries::const_iterator mAt;
  FsList::Entries::const_iterator mEnd;
};

}  // namespace

int FsList::WriteCgmsInfo(const MString& path) const {
  // Every path is checked before the list is opened.
  for (const FsListEntry& entry : mEntries) {
    if (!FitsQuotedCgms(entry.srcPath)) {
      PathRefused(path);
      return -1;
    }
  }
  ListSource entries(*this);
  return WriteCgmsInfo(path, entries);
}

int FsList::WriteCgmsInfo(const MString& path, FsListSource& entries) {
  discinfofiles::ReplacingFile file;
  if (WriteCgmsInfo(file, path, entries) != 0) return -1;
  if (file.Commit() != 0) {
    DiscInfoText::Error(u"Cgms Info File \"%s\":Write failed.", path);
    return -1;
  }
  return 0;
}

int FsList::WriteCgmsInfo(discinfofiles::ReplacingFile& file, const MString& path, FsListSource& entries) {
  if (file.Create(path, 0600) != 0) {
    DiscInfoText::Error(u"Cgms Info File \"%s\":Open failed.", path);
    return -1;
  }
  FsListEntry entry;
  while (entries.Next(entry)) {
    // A refused path leaves the old list whole (the temporary file goes).
    if (!FitsQuotedCgms(entry.srcPath)) {
      PathRefused(path);
      return -1;
    }
    file.WriteUtf16le(entry.FormatCgmsLine().view());
    file.WriteUtf16le(u"\n");
  }
  if (file.Finish() != 0) {
    DiscInfoText::Error(u"Cgms Info File \"%s\":Write failed.", path);
    return -1;
  }
  return 0;
}

int FsList::GetCgmsInfoVersion(const MString& path) {
  discinfofiles::TextLineReader reader;
  if (reader.Open(path) != 0) return -1;
  std::u16string line;
  reader.Next(line);
  return reader.Form();
}
