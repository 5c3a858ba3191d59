// Lines and the version of the input file list.
#include "InputFileListFormat.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "MessageAction.h"

namespace InputFileList {

// Tells the list's layout from its first line alone. The result is a version when positive; the
// two negative results keep a file that cannot be opened apart from one that is empty.
int GetVersion(const MString& path) {
  FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
  if (!file) {
    MString text;
    text.Format(u"GetVersion: Open file %s failed", path);
    CMessageAction::Error(nullptr, text.c_str(), 0);
    return -1;
  }
  char line[1025] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  if (!read) return -2;
  constexpr char kMagic[] = "# DVD_INPUT_FSLIST";
  if (std::strncmp(line, kMagic, sizeof kMagic - 1) != 0) return 100;
  std::istringstream tokens(line);
  std::string first, second, number;
  tokens >> first >> second >> number;
  int version = 0;
  // Parsed as decimal, so the leading zero is harmless and "0200" gives 200. A missing or
  // non-numeric third token leaves version at 0.
  std::from_chars(number.data(), number.data() + number.size(), version);
  return version;
}

std::u16string EntryLine(char16_t kind, std::u16string_view source, std::u16string_view disc) {
  std::u16string line;
  // The fixed part of a line is 38 characters (1 + 5 + 6 + 26), so 40 leaves room for the whole
  // line in one allocation.
  line.reserve(source.size() + disc.size() + 40);
  line += kind;
  line += u"    \"";
  line += source;
  line += u"\"    \"";
  line += disc;
  line += u"\"   0  0000000000000000  \n";
  return line;
}

std::u16string SummaryLine(bool dual, int64_t layer0, int64_t layer1, int64_t folders, int64_t files) {
  const std::string text = std::string(dual ? "#DUAL" : "#SINGLE") + " " + std::to_string(layer0) + " " +
                           std::to_string(layer1) + " " + std::to_string(folders) + " " +
                           std::to_string(files) + "\n";
  // Each byte can be widened on its own because the text is plain ASCII.
  return std::u16string(text.begin(), text.end());
}

void AppendUtf16le(std::string& bytes, std::u16string_view text) {
  for (char16_t c : text) {
    // The low byte goes first by arithmetic, whatever the host's byte order: u'f' becomes 66 00.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
}

}  // namespace InputFileList
